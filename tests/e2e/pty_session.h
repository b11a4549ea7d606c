#pragma once
// Runs the real program in a pseudo-terminal and reads its screen through a
// terminal emulator library, as a person at a terminal would see it.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <vterm.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "scratch_test.h"

namespace ponder::e2e {

using Clock = std::chrono::steady_clock;

class PtySession {
 public:
  // `inChild` runs in the child just before the program starts (to change
  // its working directory or standard error, say).
  PtySession(const std::vector<std::string>& args, int rows = 24, int cols = 80,
             const std::function<void()>& inChild = {})
      : vterm_(vterm_new(rows, cols)), rows_(rows), cols_(cols) {
    vterm_set_utf8(vterm_, 1);
    screen_ = vterm_obtain_screen(vterm_);
    vterm_screen_reset(screen_, 1);
    winsize size{};
    size.ws_row = static_cast<unsigned short>(rows);
    size.ws_col = static_cast<unsigned short>(cols);
    pid_ = forkpty(&master_, nullptr, nullptr, &size);
    if (pid_ == 0) {
      setenv("TERM", "xterm", 1);
      if (inChild) inChild();
      std::vector<char*> argv;
      for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
      argv.push_back(nullptr);
      execv(argv[0], argv.data());
      _exit(127);
    }
    termios settings{};
    tcgetattr(master_, &settings);
    before_ = settings;
  }
  ~PtySession() {
    if (pid_ > 0 && !exited_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    close(master_);
    vterm_free(vterm_);
  }

  void type(const std::string& bytes) {
    ASSERT_EQ(write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }

  std::string row(int r) {
    std::string text(static_cast<std::size_t>(cols_) * 4, '\0');
    VTermRect rect{r, r + 1, 0, cols_};
    std::size_t n = vterm_screen_get_text(screen_, text.data(), text.size(), rect);
    text.resize(n);
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
  }

  // The cursor's place, 0-based.
  VTermPos cursor() {
    VTermPos pos{};
    vterm_state_get_cursorpos(vterm_obtain_state(vterm_), &pos);
    return pos;
  }

  // Gives the terminal a new size, as a window resized by its user: the
  // program gets SIGWINCH, and the emulator starts blank, so only what the
  // program draws again is seen.
  void resize(int rows, int cols) {
    winsize size{};
    size.ws_row = static_cast<unsigned short>(rows);
    size.ws_col = static_cast<unsigned short>(cols);
    ioctl(master_, TIOCSWINSZ, &size);
    blank(rows, cols);
  }

  // Forgets what the emulator shows, as a terminal whose screen is wiped.
  void blank(int rows, int cols) {
    vterm_free(vterm_);
    vterm_ = vterm_new(rows, cols);
    rows_ = rows;
    cols_ = cols;
    vterm_set_utf8(vterm_, 1);
    screen_ = vterm_obtain_screen(vterm_);
    vterm_screen_reset(screen_, 1);
  }
  void blank() { blank(rows_, cols_); }

  // Reads output until `done` holds; false after `seconds`.
  bool waitUntil(const std::function<bool()>& done, double seconds = 10) {
    auto end = Clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
      if (Clock::now() > end || !pump(50)) return done();
    }
    return true;
  }

  // Writes what the terminal takes of `bytes` without waiting; the count.
  std::size_t typeWhatFits(const std::string& bytes) {
    pollfd p{master_, POLLOUT, 0};
    if (poll(&p, 1, 0) <= 0) return 0;
    int flags = fcntl(master_, F_GETFL);
    fcntl(master_, F_SETFL, flags | O_NONBLOCK);
    ssize_t n = write(master_, bytes.data(), bytes.size());
    fcntl(master_, F_SETFL, flags);
    return n > 0 ? static_cast<std::size_t>(n) : 0;
  }

  // Waits for the program to end without reading its output, as a terminal
  // that has stopped reading; the exit status, or -1 on time-out.
  int waitExitWithoutReading(double seconds) {
    auto end = Clock::now() + std::chrono::duration<double>(seconds);
    while (Clock::now() < end) {
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        exited_ = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      }
      usleep(10000);
    }
    return -1;
  }

  // Whether the terminal reads keys one at a time without echo.
  bool rawMode() {
    termios now{};
    tcgetattr(master_, &now);
    return (now.c_lflag & (ICANON | ECHO)) == 0;
  }

  std::string screenText() {
    std::string all;
    for (int r = 0; r < rows_; ++r) all += row(r) + "\n";
    return all;
  }

  // Reads output until `text` is on the screen; false after `seconds`.
  bool waitFor(const std::string& text, double seconds = 10) {
    auto end = Clock::now() + std::chrono::duration<double>(seconds);
    while (screenText().find(text) == std::string::npos) {
      if (Clock::now() > end || !pump(50)) return screenText().find(text) != std::string::npos;
    }
    return true;
  }

  // Waits for the program to end; its exit status, or -1 on time-out.
  int waitExit(double seconds = 10) {
    auto end = Clock::now() + std::chrono::duration<double>(seconds);
    while (Clock::now() < end) {
      pump(20);
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        exited_ = true;
        while (pump(50)) {
        }
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      }
    }
    return -1;
  }

  bool settingsRestored() {
    termios after{};
    tcgetattr(master_, &after);
    return after.c_lflag == before_.c_lflag && after.c_iflag == before_.c_iflag &&
           after.c_oflag == before_.c_oflag;
  }

  pid_t pid() const { return pid_; }
  // The terminal's own side, for reading its settings.
  int master() const { return master_; }

  // Every byte the program has written to the terminal so far.
  const std::string& output() const { return output_; }

 private:
  bool pump(int milliseconds) {
    pollfd p{master_, POLLIN, 0};
    if (poll(&p, 1, milliseconds) <= 0) return true;
    char buffer[4096];
    ssize_t n = read(master_, buffer, sizeof buffer);
    if (n <= 0) return false;
    vterm_input_write(vterm_, buffer, static_cast<std::size_t>(n));
    output_.append(buffer, static_cast<std::size_t>(n));
    return true;
  }

  VTerm* vterm_;
  VTermScreen* screen_;
  int rows_, cols_;
  int master_ = -1;
  pid_t pid_ = -1;
  bool exited_ = false;
  termios before_{};
  std::string output_;
};

using test::readFile;
using test::ScratchTest;

}  // namespace ponder::e2e
