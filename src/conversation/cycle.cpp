#include "conversation/cycle.h"

#include <cmath>

#include "console/line_editor.h"
#include "console/word_diagnostics.h"
#include "conversation/commands.h"
#include "conversation/output.h"
#include "conversation/startup.h"

namespace ponder {
namespace {

constexpr int kContinuePromptTurn = 12;

bool drawIsOneThird(Random& random) {
  return std::floor(3.0 * random.next()) == 1.0;
}

}  // namespace

Conversation::Conversation(Platform& platform, const CalibrationOptions& calibration)
    : platform_(platform), recovery_(platform, state_), session_{platform, state_, recovery_} {
  state_.calibration = calibration;
}

void Conversation::run() {
  startUp(session_);
  openingExchange();
  while (turn()) {
  }
}

void Conversation::openingExchange() {
  Screen& screen = platform_.screen();
  PacingState& pacing = state_.pacing;
  state_.response = "And what's on your mind today?";
  pauseTwoUnits(platform_, pacing);
  screen.endLine();
  showCurrentResponse(session_);
  screen.endLine();
  std::string typed;
  readReply(platform_, pacing, typed);
  state_.reply.reply = typed;
  echoReplyToListing(platform_, recovery_, state_.display, state_.reply.reply);
  state_.reply.replyUpper = upperCase(state_.reply.reply);

  if (find(state_.reply.replyUpper, "NOT") > 0) {
    state_.response = "Oh?";
  } else if (drawIsOneThird(state_.random)) {
    state_.response = "How is this affecting you?";
  } else if (drawIsOneThird(state_.random)) {
    state_.response = "Yes?";
  } else {
    state_.response = "How is this a concern for you?";
  }
  pauseTwoUnits(platform_, pacing);
  pauseUnit(platform_, pacing);
  screen.endLine();
  screen.endLine();
  showCurrentResponse(session_);
}

bool Conversation::turn() {
  platform_.screen().endLine();
  std::string typed;
  readReply(platform_, state_.pacing, typed);
  setReply(state_.reply, std::move(typed));

  switch (handleCommand(session_)) {
    case CommandResult::commandDone:
      return true;
    case CommandResult::farewell:
      echoReplyToListing(platform_, recovery_, state_.display, state_.reply.reply);
      closeDown(session_);
      return false;
    case CommandResult::notCommand:
      break;
  }
  echoReplyToListing(platform_, recovery_, state_.display, state_.reply.reply);
  if (++state_.turnCount == kContinuePromptTurn && !continuePrompt()) {
    closeDown(session_);
    return false;
  }
  if (!screenReply(state_.selection, state_.reply, state_.response)) {
    tagReply(state_.reply, state_.words, state_.tags);
    printWordDiagnostics(platform_, recovery_, state_.display, state_.tags);
    selectResponse(state_.selection, state_.reply, state_.tags, state_.words, state_.random,
                   state_.response);
  }
  respond();
  return true;
}

void Conversation::respond() {
  Screen& screen = platform_.screen();
  screen.endLine();
  turnBookkeeping(state_.selection.waits);
  thinkingPause(platform_, state_.pacing);
  screen.endLine();
  showCurrentResponse(session_);
}

bool Conversation::continuePrompt() {
  Screen& screen = platform_.screen();
  PacingState& pacing = state_.pacing;
  screen.endLine();
  screen.endLine();
  pauseFourUnits(platform_, pacing);
  showLine(screen, "  Hmmm.");
  screen.endLine();
  screen.endLine();
  pauseFourUnits(platform_, pacing);
  showLine(screen, "  Well.  This has been interesting.");
  screen.endLine();
  pauseTwoUnits(platform_, pacing);
  showLine(screen, "  Would you like to continue?    (y or n)");
  screen.endLine();
  screen.endLine();
  std::string answer = lineInput(platform_, "");
  if (find(answer, "N") + find(answer, "n") != 0) return false;

  pauseHalfUnit(platform_, pacing);
  for (int i = 0; i < 3; ++i) screen.endLine();
  showLine(screen, "   All right.  To leave at any time just type 'goodbye'.");
  screen.endLine();
  pauseTwoUnits(platform_, pacing);
  showLine(screen, "   (Or 'bye', or 'end' or even 'bedtime'...)");
  screen.endLine();
  screen.endLine();
  pauseFourUnits(platform_, pacing);
  pauseFourUnits(platform_, pacing);
  showLine(screen, "   Now back to the subject ...");
  pauseFourUnits(platform_, pacing);
  screen.endLine();
  screen.endLine();
  showLine(screen, "You had just stated ...");
  screen.endLine();
  showLine(screen, "  " + state_.reply.reply);
  screen.endLine();
  return true;
}

}  // namespace ponder
