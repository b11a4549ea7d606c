#pragma once
// The reasons of one turn, gathered from where each decision is made while a
// trace is asked for, and written as one JSON object a line.

#include <string>
#include <string_view>
#include <vector>

#include "console/pacing.h"
#include "selection/cascade.h"

namespace ponder {

struct TurnTrace {
  int record = 0;            // the replies read so far, this one included
  int turn = 0;              // the counted turns so far (0 before the first)
  std::string_view kind;     // "opening", "command", "farewell", "screen", "answer",
                             // "ended at the continue prompt"
  std::string reply;         // as typed
  std::string replyUpper;    // as the analysis reads it
  std::string_view command;  // the command word matched, as the table holds it
  std::string continueAnswer;
  bool continuePrompt = false;
  bool tagged = false;    // the reply was tagged this turn
  bool answered = false;  // a response was shown for it
  SelectionTrace selection;
  FamilyWaits waitsBefore;
  std::string contextBefore;
  std::vector<PauseRecord> pauses;
  float timeBase = 0;

  // Empties it for the next reply.
  void clear();
};

// The record of `trace` as one line of JSON (no line end); `state` is the
// selection as the turn left it, `response` the answer shown.
std::string traceRecordJson(const TurnTrace& trace, const SelectionState& state,
                            std::string_view response);

}  // namespace ponder
