#include "hosts/plain/plain_platform.h"

#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <cmath>
#include <cstring>
#include <stdexcept>

#include "hosts/posix/locale_charset.h"
#include "hosts/posix/output_writer.h"
#include "hosts/posix/portable_calls.h"
#include "platform/errors.h"

namespace ponder {
namespace {

// Lines that come within this many seconds of the one before go out with it:
// a reader needs that long to say a line before the next one stops it.
constexpr double kGatherSeconds = 1.0;

InputCharset preparedCharset() {
  std::setlocale(LC_CTYPE, "");
  return localeCharset();
}

// A pipe or a terminal opened anew, so that its non-blocking writes change
// nothing for whoever shares standard output's open file; -1 for anything
// else (a file never blocks, and one opened for appending must stay so).
int openOutput() {
  struct stat status {};
  if (fstat(STDOUT_FILENO, &status) != 0 || !(S_ISFIFO(status.st_mode) || S_ISCHR(status.st_mode)))
    return -1;
  return reopenStandardOutput();
}

}  // namespace

PlainPlatform::PlainPlatform(const ListingDestination& listing, ListingReport& report,
                             std::function<std::string()> lastWords)
    : PosixHost(terminatingSignals(), listing, report, std::move(lastWords),
                [this] {
                  signals_.drainWake();
                  endIfSignalled();
                }),
      lines_(preparedCharset()),
      inputIsTerminal_(isatty(STDIN_FILENO) != 0),
      echoAnswers_(!inputIsTerminal_),
      out_(openOutput()) {
  ownOut_ = out_ >= 0;
  if (!ownOut_) out_ = STDOUT_FILENO;
  if (inputIsTerminal_) {
    if (tcgetattr(STDIN_FILENO, &saved_) != 0)
      throw std::runtime_error(std::string("cannot read the terminal's settings: ") +
                               std::strerror(errno));
    // The terminal's own line mode: it edits the line, and its interrupt key
    // raises the signal. Its echo stays as found: an editor's shell buffer
    // turns it off because it shows what is typed itself.
    termios lines = saved_;
    lines.c_lflag |= ICANON | ISIG | IEXTEN;
    lines.c_iflag |= ICRNL;
    lines.c_iflag &= ~static_cast<tcflag_t>(INLCR | IGNCR);
    if (std::memcmp(&lines, &saved_, sizeof lines) != 0) {
      signals_.armFaultRestore(STDIN_FILENO, saved_, -1, {});
      if (tcsetattr(STDIN_FILENO, TCSANOW, &lines) != 0)
        throw std::runtime_error(std::string("cannot set the terminal's settings: ") +
                                 std::strerror(errno));
      settingsChanged_ = true;
    }
  }
}

PlainPlatform::~PlainPlatform() {
  if (!finished_) writeOut(held_ + narrator_.finish(screen_, echoAnswers_), true);
  restoreTerminal();
  if (ownOut_) ::close(out_);
}

void PlainPlatform::finish() {
  if (finished_) return;
  finished_ = true;
  int error = 0;
  const std::string last = held_ + narrator_.finish(screen_, echoAnswers_);
  held_.clear();
  const Written written = writeOutput(
      out_, inLocaleCharset(last), signals_, true, [] {}, error);
  if (written == Written::All) return;
  endIfSignalled();
  if (written == Written::GaveUp)
    throw ProgramExit(1, "the output took nothing for two seconds; its last lines were left out");
  endAfterWrite(written, error, "the output");
}

void PlainPlatform::restoreTerminal() {
  if (!settingsChanged_) return;
  settingsChanged_ = false;
  restoreTerminalSettings(STDIN_FILENO, saved_);
}

void PlainPlatform::writeHeld() {
  if (held_.empty()) return;
  writeOut(held_, false);
  held_.clear();
}

void PlainPlatform::writeOut(std::string_view cp437, bool leaving) {
  int error = 0;
  Written written = writeOutput(
      out_, inLocaleCharset(cp437), signals_, leaving, [this] { endIfSignalled(); }, error);
  if (written == Written::All || written == Written::GaveUp || leaving) return;
  finished_ = true;  // nothing more can be shown
  endAfterWrite(written, error, "the output");
}

bool PlainPlatform::waitForInput(double deadline, bool forInput) {
  pollfd fds[2] = {{signals_.wakeFd(), POLLIN, 0}, {STDIN_FILENO, POLLIN, 0}};
  bool bounded = std::isfinite(deadline);
  timespec timeout = bounded ? timespecOf(deadline - now()) : timespec{};
  int ready = pollFor(fds, forInput ? 2 : 1, bounded ? &timeout : nullptr);
  if (ready < 0 && errno != EINTR)
    throw ProgramExit(1, std::string("cannot wait for the input: ") + std::strerror(errno));
  if (ready > 0 && (fds[0].revents & POLLIN)) signals_.drainWake();
  return forInput && ready > 0 && (fds[1].revents & (POLLIN | POLLHUP | POLLERR));
}

void PlainPlatform::readInput() {
  char bytes[4096];
  ssize_t n = ::read(STDIN_FILENO, bytes, sizeof bytes);
  if (n > 0) {
    lines_.feed(std::string_view(bytes, static_cast<std::size_t>(n)));
    return;
  }
  if (n < 0 && (errno == EINTR || errno == EAGAIN)) return;
  // The end of the input, or a terminal that has gone away.
  lines_.endOfInput();
  inputEnded_ = true;
}

void PlainPlatform::startWait(double deadline, bool forKey) {
  if (forKey && !atLineStart_) return;
  if (std::string lines = narrator_.transcript(screen_, forKey, echoAnswers_); !lines.empty()) {
    held_ += lines;
    heldUntil_ = now() + kGatherSeconds;
  }
  // A question is written up to its answer before the answer's line is read.
  if (forKey || deadline - now() >= kGatherSeconds) writeHeld();
}

std::string PlainPlatform::readyKey(bool forKey) {
  endIfSignalled();
  if (!forKey) return {};
  std::string key = lines_.nextKey();
  if (!key.empty()) {
    atLineStart_ = key[0] == keys::kEnter;
  } else if (lines_.exhausted()) {
    throw ProgramExit(1, "the input has ended");
  }
  return key;
}

void PlainPlatform::block(double wake, bool forKey) {
  // Held lines that nothing has followed for a while go out; so do pauses
  // that come one after another. The time waited for is the one compared,
  // so that no rounding of a sum can keep the lines back.
  if (!held_.empty()) {
    if (now() >= heldUntil_)
      writeHeld();
    else
      wake = std::min(wake, heldUntil_);
  }
  // Input is read only for a key: a line typed ahead waits in the terminal
  // or the pipe, where discarding it can still drop it.
  if (waitForInput(wake, forKey && !inputEnded_)) readInput();
}

void PlainPlatform::discardTypedKeys() {
  if (!inputIsTerminal_) return;
  tcflush(STDIN_FILENO, TCIFLUSH);
  lines_.discard();
  atLineStart_ = true;
}

}  // namespace ponder
