#pragma once
// The one handler of run-time errors: a printer I/O error switches the listing
// off silently; any other error is reported and the user chooses to go on with
// the listing off or to end the program there.

#include "conversation/state.h"
#include "platform/errors.h"

namespace ponder {

class ErrorRecovery : public ErrorHandler {
 public:
  ErrorRecovery(Platform& platform, ConversationState& state)
      : platform_(platform), state_(state) {}

  // Returns to let the program go on after the failed action, or throws
  // ProgramExit. An error while the recovery runs ends the program.
  void recoverFromError(int number) override;

 private:
  Platform& platform_;
  ConversationState& state_;
  bool recovering_ = false;
};

}  // namespace ponder
