/*
 * Drives one conversation from start-up to close-down over a single state that commands, answers
 * and error recovery share. After the opening exchange, each turn reads a reply, tries it as a
 * command and only then answers it. A turn that returns false ends the loop, and has called
 * closeDown before it does. Responses go through the display, with its pause and listing, while
 * the continue prompt writes its lines straight to the screen, so they stay out of the listing.
 */
#include "conversation/cycle.h"

#include "console/line_editor.h"
#include "conversation/commands.h"
#include "conversation/output.h"
#include "conversation/startup.h"
#include "conversation/word_diagnostics.h"

namespace ponder {
namespace {

constexpr int kContinuePromptTurn = 12;

}  // namespace

// The recovery keeps a reference to state_, so state_ must stay declared before it and outlive it.
Conversation::Conversation(Platform& platform, const CalibrationOptions& calibration)
    : recovery_(platform, state_), session_{platform, state_, recovery_} {
  state_.calibration = calibration;
}

void Conversation::run() {
  startUp(session_);
  openingExchange();
  while (turn()) {
  }
}

void Conversation::readNextReply() {
  setReply(state_.reply, readReply(session_.platform, state_.pacing));
}

// This reply is neither tried as a command nor counted as a turn: "goodbye" here just gets one of
// the set responses.
void Conversation::openingExchange() {
  Platform& platform = session_.platform;
  Screen& screen = platform.screen();
  PacingState& pacing = state_.pacing;
  state_.response = "And what's on your mind today?";
  pauseTwoUnits(platform, pacing);
  screen.endLine();
  showCurrentResponse(session_);
  screen.endLine();
  readNextReply();
  echoReplyToListing(platform, recovery_, state_.display, state_.reply.reply);

  // Matches inside words too, so "nothing much" gets "Oh?" and uses up no random number.
  if (find(state_.reply.replyUpper, "NOT") > 0) {
    state_.response = "Oh?";
  } else if (state_.random.wholePartOf(3) == 1) {
    state_.response = "How is this affecting you?";
  } else if (state_.random.wholePartOf(3) == 1) {
    state_.response = "Yes?";
  } else {
    state_.response = "How is this a concern for you?";
  }
  pauseTwoUnits(platform, pacing);
  pauseUnit(platform, pacing);
  screen.endLine();
  screen.endLine();
  showCurrentResponse(session_);
}

bool Conversation::turn() {
  Platform& platform = session_.platform;
  platform.screen().endLine();
  readNextReply();

  switch (handleCommand(session_)) {
    case CommandResult::commandDone:
      return true;
    case CommandResult::farewell:
      echoReplyToListing(platform, recovery_, state_.display, state_.reply.reply);
      closeDown(session_);
      return false;
    case CommandResult::notCommand:
      break;
  }
  echoReplyToListing(platform, recovery_, state_.display, state_.reply.reply);
  // Commands returned above, so they do not count; testing for equality asks just once. If the
  // user stops here, the twelfth reply is left unanswered.
  if (++state_.turnCount == kContinuePromptTurn && !continuePrompt()) {
    closeDown(session_);
    return false;
  }
  Answer answer = answerReply(state_.selection, state_.reply, state_.random);
  if (answer.tagged)
    printWordDiagnostics(platform, recovery_, state_.display, state_.selection.tags);
  state_.response = std::move(answer.response);
  respond();
  return true;
}

// The waits have counted down already, with the answer.
void Conversation::respond() {
  Platform& platform = session_.platform;
  Screen& screen = platform.screen();
  screen.endLine();
  // Uses up the typing time that readReply measured. With timeBase 1500 and typing time 3000 it
  // waits 395 steps, then 750 more, about 0.38 s.
  thinkingPause(platform, state_.pacing);
  screen.endLine();
  showCurrentResponse(session_);
}

bool Conversation::continuePrompt() {
  Platform& platform = session_.platform;
  Screen& screen = platform.screen();
  PacingState& pacing = state_.pacing;
  screen.endLine();
  screen.endLine();
  pauseFourUnits(platform, pacing);
  showLine(screen, "  Hmmm.");
  screen.endLine();
  screen.endLine();
  pauseFourUnits(platform, pacing);
  showLine(screen, "  Well.  This has been interesting.");
  screen.endLine();
  pauseTwoUnits(platform, pacing);
  showLine(screen, "  Would you like to continue?    (y or n)");
  screen.endLine();
  screen.endLine();
  std::string answer = lineInput(platform, "");
  // An n anywhere declines, even in "fine"; an empty answer goes on.
  if (find(answer, "N") + find(answer, "n") != 0) return false;

  pauseHalfUnit(platform, pacing);
  for (int i = 0; i < 3; ++i) screen.endLine();
  showLine(screen, "   All right.  To leave at any time just type 'goodbye'.");
  screen.endLine();
  pauseTwoUnits(platform, pacing);
  showLine(screen, "   (Or 'bye', or 'end' or even 'bedtime'...)");
  screen.endLine();
  screen.endLine();
  pauseFourUnits(platform, pacing);
  pauseFourUnits(platform, pacing);
  showLine(screen, "   Now back to the subject ...");
  pauseFourUnits(platform, pacing);
  screen.endLine();
  screen.endLine();
  showLine(screen, "You had just stated ...");
  screen.endLine();
  // The answer to the prompt went into a local, so the reply record still holds the twelfth reply
  // for turn() to answer.
  showLine(screen, "  " + state_.reply.reply);
  screen.endLine();
  return true;
}

}  // namespace ponder
