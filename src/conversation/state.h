#pragma once
// Everything the conversation keeps for the whole run, one struct per
// subsystem, owned here and passed by reference to the pieces that need it.

#include <string>

#include "analysis/reply.h"
#include "analysis/word_lists.h"
#include "console/display.h"
#include "console/pacing.h"
#include "conversation/turn_trace.h"
#include "platform/errors.h"
#include "platform/platform.h"
#include "platform/random.h"
#include "platform/trace_sink.h"
#include "selection/cascade.h"

namespace ponder {

struct ConversationState {
  ReplyRecord reply;
  std::string response;
  int turnCount = 0;
  PacingState pacing;
  DisplayState display;
  SelectionState selection;
  Random random;
  CalibrationOptions calibration;
  // Where the reasons of each turn go; null when no trace is asked for, and
  // then nothing is written down.
  TraceSink* traceSink = nullptr;
  TurnTrace trace;  // the turn being traced
};

// What one step of the conversation works with.
struct Session {
  Platform& platform;
  ConversationState& state;
  ErrorHandler& errors;
};

}  // namespace ponder
