/*
 * Runs a whole conversation, from start-up through the opening exchange to turns repeated until
 * one closes down. A turn reads a reply, tries it as a command and only then counts it, has an
 * answer chosen, waits and shows it. All steps work on the one shared state, so the order matters:
 * reading sets the typing time that the thinking pause later uses up. When a trace sink is given,
 * each reply read gets a record, begun before the reading and written once its outcome is known.
 */
#include "conversation/cycle.h"

#include "console/line_editor.h"
#include "conversation/commands.h"
#include "conversation/output.h"
#include "conversation/startup.h"
#include "conversation/word_diagnostics.h"

namespace ponder {
namespace {

// Compared with turnCount, which neither the opening reply nor a command raises.
constexpr int kContinuePromptTurn = 12;

}  // namespace

Conversation::Conversation(Platform& platform, const CalibrationOptions& calibration,
                           TraceSink* traceSink)
    : recovery_(platform, state_), session_{platform, state_, recovery_} {
  state_.calibration = calibration;
  if (traceSink != nullptr) {
    // The selection and pacing code write through these pointers straight into state_.trace, so
    // the state must stay at its address while they are in use.
    state_.traceSink = traceSink;
    state_.selection.trace = &state_.trace.selection;
    state_.pacing.pauseTrace = &state_.trace.pauses;
  }
}

// Clearing comes first, then the waits and the context are noted while they still hold their
// values from before the answer.
void Conversation::beginTrace() {
  if (state_.traceSink == nullptr) return;
  TurnTrace& trace = state_.trace;
  trace.clear();
  trace.waitsBefore = state_.selection.waits;
  trace.contextBefore = state_.selection.contextCode;
}

// Counts commands and the opening reply too, with or without a sink, so record numbers run ahead
// of turnCount.
void Conversation::traceReply() {
  ++repliesRead_;
  if (state_.traceSink == nullptr) return;
  state_.trace.reply = state_.reply.reply;
  state_.trace.replyUpper = state_.reply.replyUpper;
}

// Call it after the response is set. With `answered` false, state_.response still holds the
// previous answer.
void Conversation::endTrace(std::string_view kind, bool answered) {
  if (state_.traceSink == nullptr) return;
  TurnTrace& trace = state_.trace;
  trace.record = repliesRead_;
  trace.turn = state_.turnCount;
  trace.kind = kind;
  trace.answered = answered;
  trace.timeBase = state_.pacing.timeBase;
  state_.traceSink->writeRecord(traceRecordJson(trace, state_.selection, state_.response));
}

// Hands `holds` back unchanged so that it can stand inside a condition; failed tests are recorded
// too. An empty `name` records no value.
bool Conversation::traceOpeningStep(std::string_view test, std::string_view name, int value,
                                    bool holds) {
  if (state_.traceSink != nullptr) {
    CascadeStep& step = state_.trace.selection.steps.emplace_back();
    step.test = test;
    if (!name.empty()) step.values[static_cast<std::size_t>(step.valueCount++)] = {name, value};
    step.took = holds;
  }
  return holds;
}

// The draw is made whether or not it is traced, so tracing leaves the random sequence as it is.
int Conversation::openingDraw(int factor) {
  const int value = state_.random.wholePartOf(factor);
  if (state_.traceSink != nullptr)
    state_.trace.selection.draws.push_back({"opening", factor, value});
  return value;
}

void Conversation::run() {
  startUp(session_);
  openingExchange();
  while (turn()) {
  }
}

void Conversation::readNextReply() {
  setReply(state_.reply, readReply(session_.platform, state_.pacing));
  traceReply();
}

// Commands are not tried here: "goodbye" as the first reply is answered like any other.
void Conversation::openingExchange() {
  Platform& platform = session_.platform;
  Screen& screen = platform.screen();
  PacingState& pacing = state_.pacing;
  state_.response = "And what's on your mind today?";
  pauseTwoUnits(platform, pacing);
  screen.endLine();
  showCurrentResponse(session_);
  screen.endLine();
  beginTrace();
  readNextReply();
  echoReplyToListing(platform, recovery_, state_.display, state_.reply.reply);

  // The first reply has a rule of its own: no tags, no family.
  const int notAt = find(state_.reply.replyUpper, "NOT");
  // NOT counts inside longer words too: "ANOTHER" has it at 2. Otherwise even draws give the three
  // answers chances of 1/3, 2/9 and 4/9, the second draw being made only when the first fails.
  if (traceOpeningStep("NOT in the reply", "NOT at", notAt, notAt > 0)) {
    state_.response = "Oh?";
  } else if (traceOpeningStep("a draw of 1 in 3", "", 0, openingDraw(3) == 1)) {
    state_.response = "How is this affecting you?";
  } else if (traceOpeningStep("a second draw of 1 in 3", "", 0, openingDraw(3) == 1)) {
    state_.response = "Yes?";
  } else {
    traceOpeningStep("neither draw was 1", "", 0, true);
    state_.response = "How is this a concern for you?";
  }
  if (state_.traceSink != nullptr) state_.trace.selection.answeredBy = "the opening rule";
  pauseTwoUnits(platform, pacing);
  pauseUnit(platform, pacing);
  screen.endLine();
  screen.endLine();
  showCurrentResponse(session_);
  endTrace("opening", true);
}

// Returns false once closeDown has run, which ends the loop in run().
bool Conversation::turn() {
  Platform& platform = session_.platform;
  platform.screen().endLine();
  beginTrace();
  readNextReply();

  switch (handleCommand(session_)) {
    case CommandResult::commandDone:
      endTrace("command", false);
      return true;
    case CommandResult::farewell:
      echoReplyToListing(platform, recovery_, state_.display, state_.reply.reply);
      endTrace("farewell", false);
      closeDown(session_);
      return false;
    case CommandResult::notCommand:
      break;
  }
  echoReplyToListing(platform, recovery_, state_.display, state_.reply.reply);
  // If the user goes on, the twelfth reply is still answered below.
  if (++state_.turnCount == kContinuePromptTurn && !continuePrompt()) {
    endTrace("ended at the continue prompt", false);
    closeDown(session_);
    return false;
  }
  Answer answer = answerReply(state_.selection, state_.reply, state_.random);
  if (answer.tagged)
    printWordDiagnostics(platform, recovery_, state_.display, state_.selection.tags);
  state_.response = std::move(answer.response);
  if (state_.traceSink != nullptr) state_.trace.tagged = answer.tagged;
  respond();
  endTrace(answer.tagged ? "answer" : "screen", true);
  return true;
}

// The waits have counted down already, with the answer.
void Conversation::respond() {
  Platform& platform = session_.platform;
  Screen& screen = platform.screen();
  screen.endLine();
  // With timeBase 1500 and a typing time of 3000, this waits 395 steps, about 0.13 s, and then
  // half a unit.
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
  // Kept in a local, so state_.reply still holds the statement repeated below and answered
  // afterwards.
  std::string answer = lineInput(platform, "");
  if (state_.traceSink != nullptr) {
    state_.trace.continuePrompt = true;
    state_.trace.continueAnswer = answer;
  }
  // Positions count from 1 and 0 means absent, so an n anywhere ends the conversation, even in
  // "fine"; an empty answer continues it.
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
  showLine(screen, "  " + state_.reply.reply);
  screen.endLine();
  return true;
}

}  // namespace ponder
