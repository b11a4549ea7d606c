// The error recovery when a second error comes while it runs.

#include "conversation/recovery.h"

#include <gtest/gtest.h>

#include "hosts/memory/memory_platform.h"

namespace ponder {
namespace {

TEST(ErrorRecovery, AnErrorWhileRecoveringEndsWithStatusThree) {
  for (int second : {kErrorDeviceIo, kErrorDeviceTimeout}) {
    MemoryPlatform platform;
    ConversationState state;
    ErrorRecovery recovery(platform, state);
    // The second error comes while the question waits for its answer.
    platform.onWait([&](MemoryPlatform&) { recovery.recoverFromError(second); });
    platform.typeLine("n", 0.1, 0.5);
    int status = -1;
    try {
      recovery.recoverFromError(kErrorOutOfPaper);
    } catch (const ProgramExit& exit) {
      status = exit.status();
    }
    EXPECT_EQ(status, 3) << "second error " << second;
    EXPECT_EQ(platform.screen().rowTrimmed(4), " DOS is returning an error.");
  }
}

TEST(ErrorRecovery, RecoversAgainOnceTheFirstRecoveryIsOver) {
  MemoryPlatform platform;
  ConversationState state;
  ErrorRecovery recovery(platform, state);
  // Each answer typed once its question shows.
  platform.typeLine("n", 0.1, 0.5);
  platform.typeLine("n", 0.1, 0.5);
  recovery.recoverFromError(kErrorOutOfPaper);
  EXPECT_NO_THROW(recovery.recoverFromError(kErrorDeviceTimeout));
}

}  // namespace
}  // namespace ponder
