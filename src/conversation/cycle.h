#pragma once
// The conversation cycle: start-up, the opening exchange, turn after turn, and
// close-down.

#include "conversation/recovery.h"
#include "conversation/state.h"

namespace ponder {

class Conversation {
 public:
  Conversation(Platform& platform, const CalibrationOptions& calibration);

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

  ConversationState state_;
  ErrorRecovery recovery_;
  Session session_;
};

}  // namespace ponder
