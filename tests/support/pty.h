#pragma once
// A pseudo-terminal that tests and benchmarks run real programs on, one at a
// time, each the leader of a session of its own with the terminal as its
// controlling one, as a shell starts a program in a terminal window.

#include <signal.h>
#include <sys/types.h>
#include <termios.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace ponder::test {

class Pty {
 public:
  // What one read of the output found.
  enum class Read { Bytes, Quiet, Closed };

  // Opens the terminal at `rows` x `cols`; exits the process when it cannot,
  // as there is nothing to test or measure without one.
  explicit Pty(int rows = 24, int cols = 80);
  // Kills a program still running.
  ~Pty();
  Pty(const Pty&) = delete;
  Pty& operator=(const Pty&) = delete;

  // Starts the program `args` (its path first) with TERM=xterm, on the
  // terminal's first settings and its size; `inChild` runs in the child just
  // before, to change its environment, directory or descriptors. A program
  // still running is killed first, and its unread output dropped.
  void start(const std::vector<std::string>& args, const std::function<void()>& inChild = {});
  // The same with `body` run in the child in place of a program; the child
  // exits with 0 when it returns.
  void startFunction(const std::function<void()>& body);

  // Ends the program with `signal` and waits for it.
  void stop(int signal = SIGKILL);
  // Whether the program has not ended yet.
  bool running();
  // Waits up to `seconds` for the program to end, reading its output
  // meanwhile (then the rest of it) unless `reading` is false, as a terminal
  // that has stopped reading; the exit status, 128 + the signal when one
  // ended it, or -1 on time-out.
  int waitExit(double seconds, bool reading = true);
  pid_t pid() const { return pid_; }

  // Writes `bytes` as typed keys; false when not all were taken.
  bool type(std::string_view bytes);
  // Writes what the terminal takes of `bytes` without waiting; the count.
  std::size_t typeWhatFits(std::string_view bytes);
  // A new size, as a window resized by its user: the program gets SIGWINCH.
  void resize(int rows, int cols);
  // The terminal's settings now, and those it was opened with.
  termios settings() const;
  const termios& initialSettings() const { return initial_; }

  // Waits up to `milliseconds` for output and reads one piece of it.
  Read read(int milliseconds);
  // Reads until `text` is in the output at or after `from`; false after `seconds`.
  bool waitFor(std::string_view text, double seconds = 10, std::size_t from = 0);
  // Reads until nothing has come for `quietMs`, or the terminal has closed.
  void settle(int quietMs);

  // What the program has written since it started or the last clearOutput().
  const std::string& output() const { return output_; }
  void clearOutput() { output_.clear(); }
  // `watcher` sees every piece of output as it is read.
  void watch(std::function<void(std::string_view)> watcher) { watcher_ = std::move(watcher); }

 private:
  void spawn(const std::function<void()>& inChild);
  // Records how the program ended from a waitpid() status.
  void reaped(int status);

  int master_ = -1;
  std::string slaveName_;
  int rows_, cols_;
  termios initial_{};
  pid_t pid_ = -1;
  bool reaped_ = true;
  int exitStatus_ = -1;
  std::string output_;
  std::function<void(std::string_view)> watcher_;
};

}  // namespace ponder::test
