// Arbitrary bytes become a reply of 1 to 76 printable characters and get the
// answer every counted reply gets, with the word diagnostics printed. The
// state runs on from input to input, as a long conversation would.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "analysis/reply.h"
#include "analysis/word_lists.h"
#include "conversation/word_diagnostics.h"
#include "hosts/memory/memory_platform.h"
#include "platform/random.h"
#include "selection/cascade.h"

namespace {

struct IgnoreErrors : ponder::ErrorHandler {
  void recoverFromError(int) override {}
};

struct Session {
  ponder::SelectionState selection;
  ponder::Random random;
  ponder::MemoryPlatform platform;
  ponder::DisplayState display{.diagMode = ponder::DiagMode::Print};
  IgnoreErrors errors;

  Session() {
    ponder::initFamilyWaits(selection.waits);
    random.seed(1);
    ponder::initQuestionRotation(selection.rotation, random);
  }
};

constexpr std::size_t kMaxReply = 76;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Session session;
  std::string typed;
  const std::size_t length = size == 0 ? 1 : (size < kMaxReply ? size : kMaxReply);
  for (std::size_t i = 0; i < length; ++i)
    typed += static_cast<char>(32 + (i < size ? data[i] : 0) % 95);

  ponder::ReplyRecord reply;
  ponder::setReply(reply, typed);
  const ponder::Answer answer = ponder::answerReply(session.selection, reply, session.random);
  if (answer.tagged)
    ponder::printWordDiagnostics(session.platform, session.errors, session.display,
                                 session.selection.tags);
  if (answer.response.empty()) std::abort();
  // The listing would grow without end over a long run.
  session.platform.printerPort().clearBytes();
  return 0;
}
