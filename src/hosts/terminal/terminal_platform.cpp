#include "hosts/terminal/terminal_platform.h"

#include <curses.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <term.h>
#include <unistd.h>

#if PONDER_HAVE_TIMERFD
#include <sys/timerfd.h>
#endif

#include <cerrno>
#include <clocale>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <cstring>

#include "hosts/posix/locale_charset.h"
#include "hosts/posix/output_writer.h"
#include "hosts/posix/portable_calls.h"
#include "platform/cp437.h"
#include "platform/errors.h"

namespace ponder {
namespace {

// How long a lone ESC waits for the rest of a key's sequence: ESCDELAY in
// milliseconds, as terminfo programs read it, else this.
constexpr double kDefaultEscapeDelay = 0.1;

// The signals that end the program, and those of job control and resizing.
std::vector<int> caughtSignals() {
  std::vector<int> numbers = terminatingSignals();
  for (int number : {SIGWINCH, SIGTSTP, SIGCONT}) numbers.push_back(number);
  return numbers;
}

// The terminal's own key strings, then the common ones.
std::vector<KeySequence> keySequences() {
  struct Named {
    const char* capability;
    unsigned char scan;
  };
  // clang-format off
  constexpr Named kNamed[] = {
      {"kcub1", keys::kScanLeft},    {"kcuf1", keys::kScanRight},  {"kcuu1", keys::kScanUp},
      {"kcud1", keys::kScanDown},    {"khome", keys::kScanHome},   {"kend", keys::kScanEnd},
      {"kich1", keys::kScanInsert},  {"kdch1", keys::kScanDelete}, {"kpp", keys::kScanPageUp},
      {"knp", keys::kScanPageDown},  {"kf1", keys::kScanF1},      {"kf2", keys::kScanF2},
      {"kf3", keys::kScanF3},        {"kf4", keys::kScanF4},       {"kf5", keys::kScanF5},
      {"kf6", keys::kScanF6},        {"kf7", keys::kScanF7},       {"kf8", keys::kScanF8},
      {"kf9", keys::kScanF9},        {"kf10", keys::kScanF10},
  };
  // clang-format on
  std::vector<KeySequence> table;
  for (const auto& named : kNamed) {
    char* value = tigetstr(const_cast<char*>(named.capability));
    if (value != nullptr && value != reinterpret_cast<char*>(-1) && value[0] == '\x1b')
      table.emplace_back(value, keys::extended(named.scan));
  }
  for (auto& entry : KeyDecoder::standardKeySequences()) table.push_back(std::move(entry));
  return table;
}

}  // namespace

double escapeDelayFrom(const char* text) {
  if (text == nullptr || *text == '\0') return kDefaultEscapeDelay;
  char* end = nullptr;
  long milliseconds = std::strtol(text, &end, 10);
  if (*end != '\0' || milliseconds < 0 || milliseconds > 60000) return kDefaultEscapeDelay;
  return static_cast<double>(milliseconds) / 1000.0;
}

namespace {

bool terminalSize(int& rows, int& width) {
  winsize size{};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0 || size.ws_row == 0) return false;
  rows = size.ws_row;
  width = size.ws_col;
  return true;
}

// Checks standard input and output and takes the locale's character set;
// returns the descriptor terminfo is set up for.
int preparedTerminal() {
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO))
    throw TerminalUnsuitable("standard input and output must be a terminal");
  int rows = 0, width = 0;
  if (!terminalSize(rows, width)) throw TerminalUnsuitable("cannot tell the size of this terminal");
  if (rows < Screen::kScrollRows || width < Screen::kColumns)
    throw TerminalUnsuitable("the terminal must be at least 80 columns by 24 rows (it is " +
                             std::to_string(width) + " by " + std::to_string(rows) + ")");
  std::setlocale(LC_CTYPE, "");
  return STDOUT_FILENO;
}

// The terminal opened anew, so that its non-blocking writes change nothing
// for the shell, which shares standard output's open file.
int openOutput() {
  int fd = reopenStandardOutput();
  if (fd < 0)
    throw TerminalUnsuitable(std::string("cannot open the terminal for writing: ") +
                             std::strerror(errno));
  return fd;
}

// A descriptor that wakes a poll at a deadline on the monotonic clock; -1
// where the system has none, and the waits use poll's own time-out.
int openDeadlineTimer() {
#if PONDER_HAVE_TIMERFD
  return ::timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
#else
  return -1;
#endif
}

// Sets the timer `clock` to wake at `deadline` (never, when it is infinite);
// false with errno set when it cannot.
bool setDeadline([[maybe_unused]] int clock, [[maybe_unused]] double deadline) {
#if PONDER_HAVE_TIMERFD
  itimerspec due{};
  if (std::isfinite(deadline)) due.it_value = timespecOf(deadline);
  return timerfd_settime(clock, TFD_TIMER_ABSTIME, &due, nullptr) == 0;
#else
  return true;
#endif
}

}  // namespace

TerminalPlatform::TerminalPlatform(const ListingDestination& listing, ListingReport& report,
                                   std::function<std::string()> lastWords)
    : PosixHost(caughtSignals(), listing, report, std::move(lastWords), [this] { actOnSignals(); }),
      renderer_(preparedTerminal()),
      decoder_(keySequences(), localeCharset()),
      out_(openOutput()),
      clock_(openDeadlineTimer()),
      escapeDelay_(escapeDelayFrom(std::getenv("ESCDELAY"))) {
  if (tcgetattr(STDIN_FILENO, &saved_) != 0)
    throw TerminalUnsuitable(std::string("cannot read the terminal's settings: ") +
                             std::strerror(errno));
  signals_.armFaultRestore(STDIN_FILENO, saved_, out_, TerminalRenderer::modeReset());
  querySize();
  if (!enterRawMode(TCSAFLUSH))
    throw TerminalUnsuitable(std::string("cannot set the terminal's settings: ") +
                             std::strerror(errno));
  renderer_.begin();
}

TerminalPlatform::~TerminalPlatform() {
  leaveRawMode();
  ::close(out_);
  if (clock_ >= 0) ::close(clock_);
}

bool TerminalPlatform::enterRawMode(int when) {
  termios raw = saved_;
  // Keys one at a time, no echo; Ctrl-C and Ctrl-Z still raise their signals.
  raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | IEXTEN);
  raw.c_iflag &= ~static_cast<tcflag_t>(IXON | ICRNL | INLCR | IGNCR | ISTRIP);
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  if (tcsetattr(STDIN_FILENO, when, &raw) != 0) return false;
  raw_ = true;
  return true;
}

void TerminalPlatform::leaveRawMode() {
  if (!raw_) return;
  renderer_.draw(screen_, rows_, columns_);  // what was written since the last wait
  renderer_.end(screen_, rows_);
  writeOut(true);
  raw_ = false;
  restoreTerminalSettings(STDIN_FILENO, saved_);
}

void TerminalPlatform::querySize() {
  bool wasTooSmall = tooSmall();
  int rows = 0, width = 0;
  if (terminalSize(rows, width)) {
    rows_ = rows;
    columns_ = width;
  }
  renderer_.invalidate();
  // What was typed while the notice stood is dropped with it.
  if (wasTooSmall && !tooSmall()) discardTypedKeys();
}

void TerminalPlatform::present() {
  renderer_.draw(screen_, rows_, columns_);
  writeOut(false);
}

void TerminalPlatform::writeOut(bool leaving) {
  unwritten_ += renderer_.takeOutput();
  int error = 0;
  Written written = writeOutput(
      out_, unwritten_, signals_, leaving, [this] { endIfSignalled(); }, error);
  unwritten_.clear();
  if (written == Written::All || written == Written::GaveUp || leaving) return;
  endAfterWrite(written, error, "the terminal");
}

void TerminalPlatform::suspend() {
  {
    // Restoring the terminal must not stop on SIGTTOU: the shell may have
    // taken the terminal back already (under make, which stops first), and a
    // stop there would be followed by a second one after "fg".
    BlockedSignal noStopOnOutput(SIGTTOU);
    leaveRawMode();
  }
  // A continue that came meanwhile has undone the stop already. One that
  // came between the look and the stop would be lost, leaving the program
  // stopped for good: the look stands right before the stop, with the stop's
  // own action already in place.
  signals_.useDefault(SIGTSTP);
  if (signals_.caughtAt(SIGCONT) == 0)
    kill(getpid(), SIGTSTP);  // stops here until the shell continues us
  signals_.catchAgain(SIGTSTP);
  resume();
}

void TerminalPlatform::resume() {
  signals_.take(SIGCONT);
  // In the background this stops on SIGTTOU until the shell brings the
  // program to the foreground; then raw mode is back, whoever stopped us.
  if (!enterRawMode(TCSANOW))
    throw ProgramExit(1,
                      std::string("cannot set the terminal's settings: ") + std::strerror(errno));
  renderer_.begin();
  querySize();
  present();
}

void TerminalPlatform::actOnSignals() {
  signals_.drainWake();
  endIfSignalled();
  std::uint32_t stop = signals_.take(SIGTSTP);
  std::uint32_t resumed = signals_.caughtAt(SIGCONT);
  if (stop > resumed) {
    suspend();
  } else if (resumed != 0) {
    signals_.take(SIGWINCH);
    resume();
  } else if (signals_.take(SIGWINCH) != 0) {
    querySize();
    present();
  }
}

void TerminalPlatform::readInput() {
  char bytes[256];
  ssize_t n = ::read(STDIN_FILENO, bytes, sizeof bytes);
  if (n > 0) {
    decoder_.feed(std::string_view(bytes, static_cast<std::size_t>(n)));
    sequenceEndsAt_ = now() + escapeDelay_;
    return;
  }
  if (n < 0 && (errno == EINTR || errno == EAGAIN)) return;
  endIfSignalled();
  throw ProgramExit(1, "the terminal has closed");
}

void TerminalPlatform::startWait(double, bool) {}

std::string TerminalPlatform::readyKey(bool forKey) {
  // Signals are acted on by their flags, whatever woke the wait.
  actOnSignals();
  // Keys typed while the screen asks for a larger window answer nothing.
  if (tooSmall()) discardDecodedKeys();
  if (!forKey) return {};
  bool timedOut = now() >= sequenceEndsAt_;
  return decoder_.next(timedOut);
}

void TerminalPlatform::block(double wake, bool forKey) {
  // Keys already typed are all taken before the screen is drawn, so that
  // a burst of them costs one drawing.
  present();
  // The time waited for is the one compared, so that no rounding of a sum
  // can keep a sequence open.
  if (forKey && decoder_.waitingForSequence()) wake = std::min(wake, sequenceEndsAt_);
  if (waitForInput(wake)) readInput();
}

bool TerminalPlatform::waitForInput(double deadline) {
  pollfd fds[3] = {{STDIN_FILENO, POLLIN, 0}, {signals_.wakeFd(), POLLIN, 0}, {clock_, POLLIN, 0}};
  int ready = 0;
  if (clock_ >= 0) {
    // Poll's own time-out runs late by up to a thousandth of its length; a
    // timer descriptor wakes at its deadline. now() reads the same clock.
    if (!setDeadline(clock_, deadline))
      throw ProgramExit(1, std::string("cannot set the timer: ") + std::strerror(errno));
    ready = pollFor(fds, 3, nullptr);
    std::uint64_t expirations = 0;
    if (ready > 0 && (fds[2].revents & POLLIN) &&
        ::read(clock_, &expirations, sizeof expirations) < 0 && errno != EAGAIN)
      throw ProgramExit(1, std::string("cannot read the timer: ") + std::strerror(errno));
  } else {
    timespec timeout = timespecOf(deadline - now());
    ready = pollFor(fds, 2, std::isfinite(deadline) ? &timeout : nullptr);
  }
  if (ready < 0 && errno != EINTR)
    throw ProgramExit(1, std::string("cannot wait for the terminal: ") + std::strerror(errno));
  return ready > 0 && (fds[0].revents & (POLLIN | POLLHUP | POLLERR));
}

void TerminalPlatform::discardTypedKeys() {
  tcflush(STDIN_FILENO, TCIFLUSH);
  discardDecodedKeys();
}

void TerminalPlatform::discardDecodedKeys() {
  while (!decoder_.next(true).empty()) {
  }
}

bool TerminalPlatform::tooSmall() const {
  return rows_ < Screen::kScrollRows || columns_ < Screen::kColumns;
}

}  // namespace ponder
