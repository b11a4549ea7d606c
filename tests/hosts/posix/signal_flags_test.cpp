// Signals recorded by their flags.

#include "hosts/posix/signal_flags.h"

#include <gtest/gtest.h>
#include <signal.h>

namespace ponder {
namespace {

TEST(SignalFlags, AFloodOfSignalsLosesNone) {
  SignalFlags flags({SIGUSR1, SIGUSR2});
  // Far more catches than the wake-up pipe holds bytes, none of them read.
  for (int i = 0; i < 100000; ++i) raise(SIGUSR2);
  raise(SIGUSR1);
  std::uint32_t usr1 = flags.take(SIGUSR1);
  std::uint32_t usr2 = flags.take(SIGUSR2);
  EXPECT_NE(usr1, 0u);
  EXPECT_GT(usr1, usr2) << "the later signal has the later arrival number";
  EXPECT_EQ(flags.take(SIGUSR1), 0u) << "taking clears the flag";
  flags.drainWake();
}

TEST(SignalFlags, PutsThePreviousActionsBack) {
  struct sigaction before {};
  sigaction(SIGUSR1, nullptr, &before);
  { SignalFlags flags({SIGUSR1}); }
  struct sigaction after {};
  sigaction(SIGUSR1, nullptr, &after);
  EXPECT_EQ(after.sa_handler, before.sa_handler);
}

}  // namespace
}  // namespace ponder
