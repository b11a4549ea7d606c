#pragma once
// Run-time errors and the ways the program ends early.

#include <stdexcept>
#include <string>

namespace ponder {

// Error numbers raised by the printer service.
inline constexpr int kErrorDeviceIo = 57;       // I/O error, or the spooler has gone away
inline constexpr int kErrorOutOfPaper = 27;     // disk or quota full
inline constexpr int kErrorDeviceTimeout = 24;  // nothing accepted for 10 seconds
inline constexpr int kErrorCannotOpen = 68;     // the destination cannot be opened

// A failing platform operation throws this; the caller's error handler takes it
// in place of the failed action.
class RuntimeError : public std::runtime_error {
 public:
  RuntimeError(int number, const std::string& what) : std::runtime_error(what), number_(number) {}
  int number() const { return number_; }

 private:
  int number_;
};

// Handles a run-time error in place of the action that raised it. It either
// returns, and the caller goes on with its next action, or throws ProgramExit.
class ErrorHandler {
 public:
  virtual ~ErrorHandler() = default;
  virtual void recoverFromError(int number) = 0;
};

// Thrown to end the program at once; main restores the terminal and exits
// with `status`. `message`, when not empty, goes to standard error.
class ProgramExit : public std::exception {
 public:
  explicit ProgramExit(int status, std::string message = {})
      : status_(status), message_(std::move(message)) {}
  int status() const { return status_; }
  const std::string& message() const { return message_; }
  const char* what() const noexcept override { return "program exit"; }

 private:
  int status_;
  std::string message_;
};

// Runs one printer action; a RuntimeError it raises goes to `handler`.
template <typename Action>
void printerAction(ErrorHandler& handler, Action&& action) {
  try {
    action();
  } catch (const RuntimeError& error) {
    handler.recoverFromError(error.number());
  }
}

}  // namespace ponder
