// The whole program against baselines measured in the same run:
//  - launch to greeting, ponder with --time-base 1 against a minimal curses
//    program (bench/baseline/curses_hello.cpp) in the same kind of
//    pseudo-terminal;
//  - key to echo in ponder's reply editor against `cat` in the same
//    pseudo-terminal, where the terminal driver echoes;
//  - peak resident memory of ponder after a run of replies against the
//    minimal curses program, and no growth over a 10,000-reply conversation
//    through the in-memory platform;
//  - that conversation's cost per reply against tag-and-select alone on the
//    same replies, and tag-and-select against tagging alone.

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/tagging.h"
#include "bench_report.h"
#include "conversation/cycle.h"
#include "hosts/memory/memory_platform.h"
#include "realistic_replies.h"
#include "selection/cascade.h"

namespace {

using namespace ponder;
using Clock = std::chrono::steady_clock;
using bench::median;

double millisecondsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// One pseudo-terminal of 24 x 80 that programs are started on one after the
// other, each in a session of its own with the terminal as its controlling
// one and the settings the terminal was opened with.
class Pty {
 public:
  Pty() {
    winsize size{};
    size.ws_row = 24;
    size.ws_col = 80;
    if (openpty(&master_, &slave_, nullptr, nullptr, &size) != 0) {
      std::perror("openpty");
      std::exit(1);
    }
    tcgetattr(slave_, &initial_);
  }
  ~Pty() {
    stop();
    close(master_);
    close(slave_);
  }
  Pty(const Pty&) = delete;
  Pty& operator=(const Pty&) = delete;

  void start(std::vector<std::string> argv) {
    stop();
    tcsetattr(slave_, TCSANOW, &initial_);
    drain();
    pid_ = fork();
    if (pid_ == 0) {
      setsid();
      ioctl(slave_, TIOCSCTTY, 0);
      dup2(slave_, 0);
      dup2(slave_, 1);
      dup2(slave_, 2);
      close(master_);
      close(slave_);
      setenv("TERM", "xterm", 1);
      std::vector<char*> args;
      for (std::string& a : argv) args.push_back(a.data());
      args.push_back(nullptr);
      execv(args[0], args.data());
      _exit(127);
    }
  }

  void stop() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }

  bool running() {
    if (pid_ > 0 && waitpid(pid_, nullptr, WNOHANG) != 0) pid_ = -1;
    return pid_ > 0;
  }
  const std::string& output() const { return output_; }

  void type(std::string_view keys) {
    if (write(master_, keys.data(), keys.size()) != static_cast<ssize_t>(keys.size()))
      std::perror("write to the pseudo-terminal");
  }

  // Reads until `text` has appeared in the output since the last clear, for
  // at most `seconds`; false on time-out.
  bool waitFor(std::string_view text, double seconds = 5) {
    const auto start = Clock::now();
    while (output_.find(text) == std::string::npos) {
      const double left = seconds * 1000 - millisecondsSince(start);
      if (left <= 0 || !readSome(static_cast<int>(left) + 1)) return false;
    }
    return true;
  }

  // Reads until the program has written nothing for `quietMs`.
  void settle(int quietMs = 150) {
    while (readSome(quietMs)) {
    }
  }

  void clear() { output_.clear(); }

  // Peak resident memory of the running program, in kB.
  long peakResidentKb() const {
    std::ifstream status("/proc/" + std::to_string(pid_) + "/status");
    for (std::string line; std::getline(status, line);)
      if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
    return -1;
  }

 private:
  bool readSome(int timeoutMs) {
    pollfd p{master_, POLLIN, 0};
    if (poll(&p, 1, timeoutMs) <= 0) return false;
    char buffer[4096];
    const ssize_t n = read(master_, buffer, sizeof buffer);
    if (n <= 0) return false;
    output_.append(buffer, static_cast<std::size_t>(n));
    return true;
  }

  void drain() {
    while (readSome(0)) {
    }
    output_.clear();
  }

  int master_ = -1;
  int slave_ = -1;
  termios initial_{};
  pid_t pid_ = -1;
  std::string output_;
};

std::vector<std::string> ponderCommand() {
  return {PONDER_BINARY, "--time-base", "1", "--seed", "1", "--printer", "/dev/null"};
}

// Milliseconds from the start of the program to its greeting on the screen.
double launchToGreetingMs(const std::vector<std::string>& command) {
  Pty pty;
  const auto start = Clock::now();
  pty.start(command);
  return pty.waitFor("Hello!") ? millisecondsSince(start) : -1;
}

// Milliseconds from each of `keys` typed to its echo, median; -1 when a key
// is not echoed. The program must already wait for a line.
double keyToEchoMs(Pty& pty, std::string_view keys) {
  std::vector<double> times;
  for (char key : keys) {
    pty.settle(20);
    pty.clear();
    const auto start = Clock::now();
    pty.type(std::string(1, key));
    if (!pty.waitFor(std::string(1, key), 2)) return -1;
    times.push_back(millisecondsSince(start));
  }
  return median(times);
}

// Starts ponder on `pty` and brings it to the reply editor of its first turn.
bool ponderAtFirstReply(Pty& pty) {
  pty.start(ponderCommand());
  if (!pty.waitFor("(Y/N) [N] ")) return false;
  pty.settle();
  pty.type("n\r");
  if (!pty.waitFor("on your mind today?")) return false;
  pty.settle();
  return true;
}

// Peak resident memory and growth over a long conversation through the
// in-memory platform, and its cost per reply.
struct LongConversation {
  long afterFirstThousandKb = 0;
  long atLastReplyKb = 0;
  double microsecondsPerReply = 0;
};

long residentKb() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  statm >> pages >> resident;
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

LongConversation longConversation(int replyCount) {
  LongConversation result;
  MemoryPlatform platform;
  int typed = 0;
  constexpr std::size_t kReplyKinds = std::size(bench::kRealisticReplies);
  platform.onWait([&](MemoryPlatform& p) {
    if (p.pendingKeys() > 0) return;
    if (typed == 1000) result.afterFirstThousandKb = residentKb();
    if (typed == 0) {
      p.typeLine("n");         // no listing
    } else if (typed == 14) {  // the opening reply, then twelve counted ones
      p.typeLine("yes");       // go on at the continue prompt
    } else if (typed > replyCount) {
      result.atLastReplyKb = residentKb();
      p.typeLine("bye");
    } else {
      p.typeLine(bench::kRealisticReplies[static_cast<std::size_t>(typed) % kReplyKinds]);
    }
    ++typed;
  });
  const auto start = Clock::now();
  Conversation conversation(platform, {1u, 1.0});
  conversation.run();
  result.microsecondsPerReply = millisecondsSince(start) * 1000 / replyCount;
  return result;
}

}  // namespace

int main() {
  // Launch to greeting, the two programs in turn.
  std::vector<double> ponderLaunch, cursesLaunch;
  for (int i = 0; i < 7; ++i) {
    ponderLaunch.push_back(launchToGreetingMs(ponderCommand()));
    cursesLaunch.push_back(launchToGreetingMs({CURSES_HELLO}));
  }
  const double launch = median(ponderLaunch);
  const double cursesStart = median(cursesLaunch);
  std::printf("launch to greeting: ponder %.2f ms, minimal curses program %.2f ms (medians of 7)\n",
              launch, cursesStart);

  // Key to echo in one pseudo-terminal: cat under the terminal driver's echo,
  // then ponder's reply editor; and then ponder's memory after some replies.
  // Letters that end no terminal control sequence, so that an echo is told
  // from the codes around it.
  const std::string_view keys = "abegijkopqstuvwxyzabegijkopqstuvwxyz";
  Pty pty;
  pty.start({"/bin/cat"});
  pty.settle();
  const double catEcho = keyToEchoMs(pty, keys);
  if (!ponderAtFirstReply(pty)) {
    std::fprintf(stderr, "ponder did not reach its first reply\n");
    return 1;
  }
  const double ponderEcho = keyToEchoMs(pty, keys);
  if (catEcho < 0 || ponderEcho < 0) {
    std::fprintf(stderr, "a key typed was not echoed\n");
    return 1;
  }
  std::printf("key to echo: ponder %.3f ms, cat %.3f ms (medians of %zu keys)\n", ponderEcho,
              catEcho, keys.size());
  pty.type("\r");
  for (std::string_view reply : bench::kRealisticReplies) {
    pty.clear();
    pty.settle(100);
    if (pty.output().find("continue?") != std::string::npos) {
      pty.type("yes\r");
      pty.settle(100);
    }
    pty.type(std::string(reply) + "\r");
  }
  pty.settle();
  if (!pty.running()) {
    std::fprintf(stderr, "ponder ended before its last reply\n");
    return 1;
  }
  const long ponderPeakKb = pty.peakResidentKb();
  pty.start({CURSES_HELLO});
  pty.waitFor("Hello!");
  pty.type("abc");
  pty.settle();
  const long cursesPeakKb = pty.peakResidentKb();
  pty.stop();
  std::printf(
      "peak resident memory: ponder %ld kB after %zu replies, minimal curses program %ld kB\n",
      ponderPeakKb, std::size(bench::kRealisticReplies) + 1, cursesPeakKb);

  // The conversation through the in-memory platform.
  constexpr int kReplyCount = 10000;
  const LongConversation conversation = longConversation(kReplyCount);
  std::printf(
      "%d replies in memory: %.2f us per reply; resident %ld kB after 1000, %ld kB at the "
      "last (growth %ld kB)\n",
      kReplyCount, conversation.microsecondsPerReply, conversation.afterFirstThousandKb,
      conversation.atLastReplyKb, conversation.atLastReplyKb - conversation.afterFirstThousandKb);

  // Tag and select alone, and tagging alone, on the same replies in turn.
  const std::vector<ReplyRecord> replies = bench::realisticReplyRecords();
  SelectionState selection;
  initFamilyWaits(selection.waits);
  Random random;
  random.seed(1987);
  initQuestionRotation(selection.rotation, random);
  std::size_t nextAnswered = 0, nextTagged = 0;
  TagResult tags;
  const std::vector<double> ns = bench::interleavedMedians({
      [&] {
        Answer answer = answerReply(selection, replies[nextAnswered], random);
        nextAnswered = (nextAnswered + 1) % replies.size();
        if (answer.response.empty()) std::abort();
      },
      [&] {
        tagReply(replies[nextTagged], tags);
        nextTagged = (nextTagged + 1) % replies.size();
      },
  });
  const double tagAndSelect = ns[0] / 1000;
  const double tagging = ns[1] / 1000;
  std::printf("tag and select %.3f us per reply, tagging alone %.3f us\n", tagAndSelect, tagging);

  using bench::figure;
  using bench::printBenchLine;
  printBenchLine("launch to greeting", figure(launch, "ms"), "minimal curses program",
                 figure(cursesStart, "ms"), launch / cursesStart, "< 50 ms",
                 bench::verdict(launch > 0 && launch < 50));
  printBenchLine("key to echo", figure(ponderEcho, "ms"), "cat in the same pty",
                 figure(catEcho, "ms"), ponderEcho / catEcho, "-", "-");
  printBenchLine("peak resident memory", figure(ponderPeakKb / 1024.0, "MB"),
                 "minimal curses program", figure(cursesPeakKb / 1024.0, "MB"),
                 static_cast<double>(ponderPeakKb) / static_cast<double>(cursesPeakKb), "< 8 MB",
                 bench::verdict(ponderPeakKb > 0 && ponderPeakKb < 8 * 1024));
  const long growth = conversation.atLastReplyKb - conversation.afterFirstThousandKb;
  printBenchLine("resident memory at 10,000 replies", figure(conversation.atLastReplyKb, "kB"),
                 "at 1,000 replies", figure(conversation.afterFirstThousandKb, "kB"),
                 static_cast<double>(conversation.atLastReplyKb) /
                     static_cast<double>(conversation.afterFirstThousandKb),
                 "no growth", bench::verdict(growth <= 0));
  printBenchLine("conversation per reply (in memory)",
                 figure(conversation.microsecondsPerReply, "us"), "tag and select alone",
                 figure(tagAndSelect, "us"), conversation.microsecondsPerReply / tagAndSelect, "-",
                 "-");
  printBenchLine("tag and select per reply", figure(tagAndSelect, "us"), "tagging alone",
                 figure(tagging, "us"), tagAndSelect / tagging, "-", "-");
  return 0;
}
