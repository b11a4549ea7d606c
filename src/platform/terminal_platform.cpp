/*
 * Runs the program on a real terminal: draws the screen model, turns input bytes into keys and
 * brings signals, timer events and deadlines together in one poll loop. waitKey and sleepUntil
 * both enter waitFor, which draws first, then looks for a decoded key if one is wanted, runs a due
 * timer handler and sleeps until something happens. The signal handler just passes the signal's
 * number into a pipe; actOnSignals does the work later, in ordinary code. The constructor sets up
 * the pipe, the handlers and raw mode in that order, and the destructor undoes them in reverse.
 */
#include "platform/terminal_platform.h"

#include <curses.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <term.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstring>

#include "platform/device_printer_port.h"
#include "platform/errors.h"
#include "platform/local_clock.h"

namespace ponder {
namespace {

// Seconds of silence after the last input before waitFor tells the decoder that no more bytes of a
// sequence are coming.
constexpr double kEscapeWaitSeconds = 0.05;

// A signal handler has no context to reach, so signals travel through this
// self-pipe to the one place that waits: the terminal's wait loop.
int gSignalPipe[2] = {-1, -1};

void onSignal(int number) {
  // The write can change errno, which the interrupted code may be about to read.
  int saved = errno;
  auto byte = static_cast<unsigned char>(number);
  // The pipe does not block, so when it is full the byte is dropped and the handler still returns.
  [[maybe_unused]] ssize_t n = ::write(gSignalPipe[1], &byte, 1);
  errno = saved;
}

constexpr int kCaughtSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGWINCH, SIGTSTP, SIGCONT};

void installHandlers() {
  struct sigaction action {};
  action.sa_handler = onSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (int number : kCaughtSignals) sigaction(number, &action, nullptr);
  // Writing to a pipe whose reader has gone then fails with an error and does not kill the
  // program.
  signal(SIGPIPE, SIG_IGN);
}

void restoreHandlers() {
  for (int number : kCaughtSignals) signal(number, SIG_DFL);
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
    // tigetstr gives null for a capability the terminal lacks and -1 for a name that is no string
    // capability; strings that do not start with Esc are left out too.
    if (value != nullptr && value != reinterpret_cast<char*>(-1) && value[0] == '\x1b')
      table.emplace_back(value, keys::extended(named.scan));
  }
  for (auto& entry : KeyDecoder::standardKeySequences()) table.push_back(std::move(entry));
  return table;
}

bool terminalSize(int& rows, int& width) {
  winsize size{};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0 || size.ws_row == 0) return false;
  rows = size.ws_row;
  width = size.ws_col;
  return true;
}

int checkedTerminal() {
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO))
    throw TerminalUnsuitable("standard input and output must be a terminal");
  int rows = 0, width = 0;
  if (!terminalSize(rows, width)) throw TerminalUnsuitable("cannot tell the size of this terminal");
  // 24 rows are enough, although the screen model has 25.
  if (rows < Screen::kScrollRows || width < Screen::kColumns)
    throw TerminalUnsuitable("the terminal must be at least 80 columns by 24 rows (it is " +
                             std::to_string(width) + " by " + std::to_string(rows) + ")");
  return STDOUT_FILENO;
}

}  // namespace

TerminalPlatform::TerminalPlatform(const ListingDestination& printer, ListingReport& report)
    : renderer_(checkedTerminal()), decoder_(keySequences()) {
  printer_ = std::make_unique<Printer>(
      std::make_unique<DevicePrinterPort>(printer, report, [this] { actOnSignals(); }));
  // The pipe must exist before the handlers that write to it are installed.
  if (::pipe2(gSignalPipe, O_CLOEXEC | O_NONBLOCK) != 0)
    throw TerminalUnsuitable(std::string("pipe: ") + std::strerror(errno));
  // Must come before enterRawMode, which builds the raw settings from this copy; leaveRawMode puts
  // it back.
  tcgetattr(STDIN_FILENO, &saved_);
  installHandlers();
  querySize();
  enterRawMode();
  renderer_.begin();
}

TerminalPlatform::~TerminalPlatform() {
  // The listing is written through already; closing hands a spooler its end.
  leaveRawMode();
  // Done before the pipe closes, so that no handler writes to a closed descriptor.
  restoreHandlers();
  ::close(gSignalPipe[0]);
  ::close(gSignalPipe[1]);
  gSignalPipe[0] = gSignalPipe[1] = -1;
}

void TerminalPlatform::enterRawMode() {
  termios raw = saved_;
  // Keys one at a time, no echo; Ctrl-C and Ctrl-Z still raise their signals.
  raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | IEXTEN);
  // Without ICRNL, Enter arrives as code 13, the value of keys::kEnter.
  raw.c_iflag &= ~static_cast<tcflag_t>(IXON | ICRNL | INLCR | IGNCR | ISTRIP);
  // A read returns as soon as one byte is there; the time limits are left to poll.
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  tcsetattr(STDIN_FILENO, TCSAFLUSH, &raw);
  raw_ = true;
}

void TerminalPlatform::leaveRawMode() {
  if (!raw_) return;
  present();  // what was written since the last wait must still be seen
  renderer_.end(screen_, rows_);
  tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved_);
  raw_ = false;
}

void TerminalPlatform::querySize() {
  int rows = 0, width = 0;
  if (terminalSize(rows, width)) {
    rows_ = rows;
    columns_ = width;
  }
  // Done even when the size is unchanged: after SIGCONT, other programs may have written on the
  // terminal.
  renderer_.invalidate();
}

void TerminalPlatform::present() {
  renderer_.draw(screen_, rows_, columns_);
}

void TerminalPlatform::suspend() {
  leaveRawMode();
  // With onSignal still in place, raise would just put another byte into the pipe and the program
  // would not stop.
  signal(SIGTSTP, SIG_DFL);
  raise(SIGTSTP);  // stops here until the shell continues us
  installHandlers();
  enterRawMode();
  renderer_.begin();
  querySize();
  present();
}

void TerminalPlatform::actOnSignals() {
  unsigned char number = 0;
  // Empties the pipe, one signal per byte, until the non-blocking read finds nothing.
  while (::read(gSignalPipe[0], &number, 1) == 1) {
    switch (number) {
      case SIGWINCH:
      case SIGCONT:
        querySize();
        present();
        break;
      case SIGTSTP:
        suspend();
        break;
      default:
        // The shell's convention for death by signal: SIGINT, number 2, gives exit status 130.
        throw ProgramExit(128 + number);
    }
  }
}

void TerminalPlatform::readInput() {
  char bytes[256];
  ssize_t n = ::read(STDIN_FILENO, bytes, sizeof bytes);
  if (n > 0) {
    decoder_.feed(std::string_view(bytes, static_cast<std::size_t>(n)));
    lastInputAt_ = now();
    return;
  }
  if (n < 0 && (errno == EINTR || errno == EAGAIN)) return;
  // Reached at end of input, where read returns 0, and on lasting errors.
  throw ProgramExit(1, "the terminal has closed");
}

std::string TerminalPlatform::waitFor(double deadline, bool forKey) {
  present();
  for (;;) {
    if (forKey) {
      bool timedOut = now() - lastInputAt_ >= kEscapeWaitSeconds;
      if (std::string key = decoder_.next(timedOut); !key.empty()) return key;
    }
    double current = now();
    if (timerHandler_ && current >= timerDue_) {
      // Counts from the due time, not from now, so lateness does not add up: due at 10.0 and run
      // at 10.3, the next is due at 11.0.
      timerDue_ += 1.0;
      timerHandler_();
      if (!forKey) return {};
    }
    // Tested after the key and the timer, so a key already decoded is returned even when the
    // deadline has passed.
    if (current >= deadline) return {};
    double wake = deadline;
    if (timerHandler_) wake = std::min(wake, timerDue_);
    if (forKey && decoder_.waitingForSequence())
      wake = std::min(wake, lastInputAt_ + kEscapeWaitSeconds);
    int timeout = -1;
    if (std::isfinite(wake))
      timeout = static_cast<int>(std::ceil(std::max(0.0, wake - current) * 1000.0));
    pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {gSignalPipe[0], POLLIN, 0}};
    int ready = ::poll(fds, 2, timeout);
    if (ready < 0 && errno != EINTR) throw ProgramExit(1, "the terminal has closed");
    // After a timeout or an interrupted poll, the next pass checks the key, timer and deadline
    // afresh.
    if (ready <= 0) continue;
    if (fds[1].revents & POLLIN) actOnSignals();
    // A hangup is read as well, so that readInput meets the end of input and ends the program.
    if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) readInput();
  }
}

void TerminalPlatform::discardTypedKeys() {
  tcflush(STDIN_FILENO, TCIFLUSH);
  // Bytes already read are beyond the reach of tcflush, so the decoder is drained too; true tells
  // it not to wait for the rest of a sequence.
  while (!decoder_.next(true).empty()) {
  }
}

std::string TerminalPlatform::waitKey(double deadline) {
  return waitFor(deadline, true);
}

void TerminalPlatform::sleepUntil(double deadline) {
  waitFor(deadline, false);
}

double TerminalPlatform::now() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

std::string TerminalPlatform::dateText() {
  return localDateText();
}

std::string TerminalPlatform::timeText() {
  return localTimeText();
}

double TerminalPlatform::secondsSinceMidnight() {
  return localSecondsSinceMidnight();
}

void TerminalPlatform::startTimer(std::function<void()> handler) {
  timerHandler_ = std::move(handler);
  // The first event comes one second after this call, and a handler set earlier is replaced.
  timerDue_ = now() + 1.0;
}

}  // namespace ponder
