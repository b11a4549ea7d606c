#pragma once
// The conversation cycle: start-up, the opening exchange, turn after turn, and
// close-down.

#include "conversation/recovery.h"
#include "conversation/state.h"

namespace ponder {

class Conversation {
 public:
  // The reasons of each turn go to `traceSink` when one is given, a record
  // as each turn ends.
  Conversation(Platform& platform, const CalibrationOptions& calibration,
               TraceSink* traceSink = nullptr);

  // Runs the whole conversation; returns after close-down. ProgramExit escapes
  // when the user ends the program at the error question or the input goes away.
  void run();

 private:
  void openingExchange();
  // Reads the next reply into the reply record.
  void readNextReply();
  // One turn of the loop; false once the conversation has closed down.
  bool turn();
  // Asked at the twelfth counted turn; true when the user goes on.
  bool continuePrompt();
  void respond();

  // The trace of a reply: begun before it is read, its reply once read, and
  // written out when the turn ends. Each does nothing without a trace.
  void beginTrace();
  void traceReply();
  void endTrace(std::string_view kind, bool answered);
  // A test of the opening rule; gives whether it holds.
  bool traceOpeningStep(std::string_view test, std::string_view name, int value, bool holds);
  int openingDraw(int factor);

  int repliesRead_ = 0;

  ConversationState state_;
  ErrorRecovery recovery_;
  Session session_;
};

}  // namespace ponder
