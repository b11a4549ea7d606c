#pragma once
// Runs the real program in a pseudo-terminal and reads its screen through a
// terminal emulator library, as a person at a terminal would see it.

#include <gtest/gtest.h>
#include <termios.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "support/scratch_test.h"
#include "support/pty.h"
#include "support/vterm_screen.h"

namespace ponder::e2e {

using Clock = std::chrono::steady_clock;

class PtySession {
 public:
  // `inChild` runs in the child just before the program starts (to change
  // its working directory or standard error, say).
  PtySession(const std::vector<std::string>& args, int rows = 24, int cols = 80,
             const std::function<void()>& inChild = {})
      : pty_(rows, cols), screen_(rows, cols) {
    pty_.watch([this](std::string_view bytes) { screen_.feed(bytes); });
    pty_.start(args, inChild);
  }

  // A function run in the child in place of a program, as a shell of the
  // test's own that starts the program itself.
  struct Function {
    std::function<void()> body;
  };
  explicit PtySession(const Function& function, int rows = 24, int cols = 80)
      : pty_(rows, cols), screen_(rows, cols) {
    pty_.watch([this](std::string_view bytes) { screen_.feed(bytes); });
    pty_.startFunction(function.body);
  }

  void type(const std::string& bytes) { ASSERT_TRUE(pty_.type(bytes)); }

  std::string row(int r) const { return screen_.row(r); }

  // The cursor's place, 0-based.
  test::VtermScreen::Place cursor() const { return screen_.cursor(); }

  // Gives the terminal a new size, as a window resized by its user: the
  // program gets SIGWINCH, and the emulator starts blank, so only what the
  // program draws again is seen.
  void resize(int rows, int cols) {
    pty_.resize(rows, cols);
    blank(rows, cols);
  }

  // Forgets what the emulator shows, as a terminal whose screen is wiped.
  void blank(int rows, int cols) { screen_.reset(rows, cols); }
  void blank() { screen_.reset(screen_.rows(), screen_.cols()); }

  // Reads output until `done` holds; false after `seconds`.
  bool waitUntil(const std::function<bool()>& done, double seconds = 10) {
    auto end = Clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
      if (Clock::now() > end || pty_.read(50) == test::Pty::Read::Closed) return done();
    }
    return true;
  }

  // Reads output until `text` is on the screen; false after `seconds`.
  bool waitFor(const std::string& text, double seconds = 10) {
    return waitUntil([&] { return screenText().find(text) != std::string::npos; }, seconds);
  }

  // Writes what the terminal takes of `bytes` without waiting; the count.
  std::size_t typeWhatFits(const std::string& bytes) { return pty_.typeWhatFits(bytes); }

  // Waits for the program to end; its exit status, or -1 on time-out.
  int waitExit(double seconds = 10) { return pty_.waitExit(seconds); }
  // The same without reading its output, as a terminal that has stopped reading.
  int waitExitWithoutReading(double seconds) { return pty_.waitExit(seconds, false); }

  // Whether the terminal reads keys one at a time without echo.
  bool rawMode() const { return (pty_.settings().c_lflag & (ICANON | ECHO)) == 0; }

  std::string screenText() const { return screen_.text(); }
  // What the terminal shows, cell by cell.
  const test::VtermScreen& screen() const { return screen_; }

  bool settingsRestored() const {
    const termios after = pty_.settings();
    const termios& before = pty_.initialSettings();
    return after.c_lflag == before.c_lflag && after.c_iflag == before.c_iflag &&
           after.c_oflag == before.c_oflag;
  }

  pid_t pid() const { return pty_.pid(); }
  // The terminal's settings as they stand now.
  termios settings() const { return pty_.settings(); }

  // Every byte the program has written to the terminal so far.
  const std::string& output() const { return pty_.output(); }

 private:
  test::Pty pty_;
  test::VtermScreen screen_;
};

using test::readFile;
using test::ScratchTest;

}  // namespace ponder::e2e
