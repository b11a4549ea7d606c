// The whole program against baselines measured in the same run:
//  - launch to greeting, ponder with --time-base 1 against a minimal curses
//    program (bench/baseline/curses_hello.cpp) in the same kind of
//    pseudo-terminal;
//  - key to echo in ponder's reply editor against `cat` in the same
//    pseudo-terminal, where the terminal driver echoes;
//  - bytes written to the terminal per typed key, per pasted line and per
//    answer, against a minimal curses program making the same changes
//    (bench/baseline/curses_replay.cpp: ncurses's own optimiser);
//  - peak resident memory of ponder after a run of replies against the
//    minimal curses program, and no growth over a 10,000-reply conversation
//    through the in-memory platform;
//  - that conversation's cost per reply against tag-and-select alone on the
//    same replies, and tag-and-select against tagging alone.

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/tagging.h"
#include "bench_report.h"
#include "conversation/cycle.h"
#include "hosts/memory/memory_platform.h"
#include "realistic_replies.h"
#include "selection/cascade.h"
#include "support/pty.h"
#include "support/vterm_screen.h"

namespace {

using namespace ponder;
using Clock = std::chrono::steady_clock;
using bench::median;
using test::Pty;

double millisecondsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Peak resident memory of a running program, in kB; -1 where the system
// does not tell.
long peakResidentKb(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
  return -1;
}

// What a terminal of 24 x 80 shows, as curses_replay reads it: the cursor's
// row, column and visibility, then each row with a character a cell.
std::string replayScreen(const test::VtermScreen& terminal) {
  const test::VtermScreen::Place cursor = terminal.cursor();
  std::string out = std::to_string(cursor.row) + " " + std::to_string(cursor.col) + " " +
                    (terminal.cursorVisible() ? "1" : "0") + "\n";
  for (int row = 0; row < 24; ++row) {
    for (int col = 0; col < 80; ++col) {
      const std::uint32_t c = terminal.character(row, col);
      out += c == 0 ? ' ' : c < 127 ? static_cast<char>(c) : '?';
    }
    out += '\n';
  }
  return out;
}

// The bytes a minimal curses program writes to show each of `screens` in
// turn after the first one (which is not counted).
std::vector<std::size_t> cursesBytes(const std::vector<std::string>& screens) {
  int toReplay[2], fromReplay[2];
  if (pipe(toReplay) != 0 || pipe(fromReplay) != 0) {
    std::perror("pipe");
    std::exit(1);
  }
  Pty pty;
  pty.start({CURSES_REPLAY}, [&] {
    dup2(toReplay[0], 3);
    dup2(fromReplay[1], 4);
  });
  close(toReplay[0]);
  close(fromReplay[1]);
  std::vector<std::size_t> bytes;
  for (const std::string& screen : screens) {
    pty.settle(bytes.empty() ? 100 : 0);
    pty.clearOutput();
    char answer = 0;
    if (write(toReplay[1], screen.data(), screen.size()) != static_cast<ssize_t>(screen.size()) ||
        read(fromReplay[0], &answer, 1) != 1) {
      std::fprintf(stderr, "curses_replay stopped\n");
      std::exit(1);
    }
    pty.settle(0);
    bytes.push_back(pty.output().size());
  }
  close(toReplay[1]);
  close(fromReplay[0]);
  pty.stop(SIGTERM);
  bytes.erase(bytes.begin());
  return bytes;
}

std::vector<std::string> ponderCommand(const char* timeBase = "1") {
  return {PONDER_BINARY, "--time-base", timeBase, "--seed", "1", "--printer", "/dev/null"};
}

// Milliseconds from the start of the program to its greeting on the screen.
double launchToGreetingMs(const std::vector<std::string>& command) {
  Pty pty;
  const auto start = Clock::now();
  pty.start(command);
  return pty.waitFor("Hello!", 5) ? millisecondsSince(start) : -1;
}

// Milliseconds from each of `keys` typed to its echo, median; -1 when a key
// is not echoed. The program must already wait for a line.
double keyToEchoMs(Pty& pty, std::string_view keys) {
  std::vector<double> times;
  for (char key : keys) {
    pty.settle(20);
    pty.clearOutput();
    const auto start = Clock::now();
    pty.type(std::string(1, key));
    if (!pty.waitFor(std::string(1, key), 2)) return -1;
    times.push_back(millisecondsSince(start));
  }
  return median(times);
}

// Starts ponder on `pty` and brings it to the reply editor of its first turn.
bool ponderAtFirstReply(Pty& pty, const char* timeBase = "1") {
  pty.start(ponderCommand(timeBase));
  if (!pty.waitFor("(Y/N) [N] ", 5)) return false;
  pty.settle(150);
  pty.type("n\r");
  if (!pty.waitFor("on your mind today?", 5)) return false;
  pty.settle(150);
  return true;
}

// Bytes that ponder and a minimal curses program write to the terminal for the
// same changes of the screen: each typed key, each line pasted in one piece,
// and each answer (from Enter to the next reply's prompt).
struct TerminalBytes {
  double keyPonder = 0, keyCurses = 0;
  double pastePonder = 0, pasteCurses = 0;
  double answerPonder = 0, answerCurses = 0;
  std::size_t pasteLength = 0;
};

bool terminalBytes(TerminalBytes& result) {
  Pty pty;
  test::VtermScreen emulator(24, 80);
  std::vector<std::string> screens;
  bool recording = false;
  pty.watch([&](std::string_view bytes) {
    emulator.feed(bytes);
    if (recording) screens.push_back(replayScreen(emulator));
  });
  // Pauses long enough (a unit of 1/30 s) that each drawing of an answer is
  // read, and replayed, as a screen of its own.
  if (!ponderAtFirstReply(pty, "100")) return false;
  recording = true;
  screens.push_back(replayScreen(emulator));
  // The screens each change takes and the bytes ponder wrote for it.
  struct Change {
    std::size_t first, end, bytes;
  };
  std::vector<Change> keys, pastes, answers;
  auto change = [&](std::vector<Change>& into, const std::string& typed, int quietMs) {
    pty.settle(20);
    pty.clearOutput();
    std::size_t first = screens.size();
    pty.type(typed);
    pty.settle(quietMs);
    into.push_back({first, screens.size(), pty.output().size()});
  };
  std::string_view replies[] = {bench::kRealisticReplies[6], bench::kRealisticReplies[10],
                                bench::kRealisticReplies[14], bench::kRealisticReplies[16]};
  for (char key : replies[0]) change(keys, std::string(1, key), 20);
  change(answers, "\r", 500);
  for (std::string_view reply : std::span(replies).subspan(1)) {
    change(pastes, std::string(reply), 50);
    result.pasteLength += reply.size();
    change(answers, "\r", 500);
  }
  result.pasteLength /= pastes.size();
  if (!pty.running()) return false;
  pty.stop(SIGTERM);

  const std::vector<std::size_t> curses = cursesBytes(screens);
  auto mean = [&](const std::vector<Change>& changes, double& ponder, double& baseline) {
    std::size_t ponderSum = 0, cursesSum = 0;
    for (const Change& c : changes) {
      ponderSum += c.bytes;
      for (std::size_t i = c.first; i < c.end; ++i) cursesSum += curses[i - 1];
    }
    ponder = static_cast<double>(ponderSum) / static_cast<double>(changes.size());
    baseline = static_cast<double>(cursesSum) / static_cast<double>(changes.size());
  };
  mean(keys, result.keyPonder, result.keyCurses);
  mean(pastes, result.pastePonder, result.pasteCurses);
  mean(answers, result.answerPonder, result.answerCurses);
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
  // Launch to greeting, the two programs in turn, often enough that a busy
  // moment of the machine does not decide the median.
  constexpr int kLaunchRounds = 31;
  std::vector<double> ponderLaunch, cursesLaunch;
  for (int i = 0; i < kLaunchRounds; ++i) {
    ponderLaunch.push_back(launchToGreetingMs(ponderCommand()));
    cursesLaunch.push_back(launchToGreetingMs({CURSES_HELLO}));
  }
  const double launch = median(ponderLaunch);
  const double cursesStart = median(cursesLaunch);
  std::printf(
      "launch to greeting: ponder %.2f ms, minimal curses program %.2f ms (medians of %d)\n",
      launch, cursesStart, kLaunchRounds);

  // Key to echo in one pseudo-terminal: cat under the terminal driver's echo,
  // then ponder's reply editor; and then ponder's memory after some replies.
  // Letters that end no terminal control sequence, so that an echo is told
  // from the codes around it.
  const std::string_view keys = "abegijkopqstuvwxyzabegijkopqstuvwxyz";
  Pty pty;
  pty.start({"/bin/cat"});
  pty.settle(150);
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
    pty.clearOutput();
    pty.settle(100);
    if (pty.output().find("continue?") != std::string::npos) {
      pty.type("yes\r");
      pty.settle(100);
    }
    pty.type(std::string(reply) + "\r");
  }
  pty.settle(150);
  if (!pty.running()) {
    std::fprintf(stderr, "ponder ended before its last reply\n");
    return 1;
  }
  const long ponderPeakKb = peakResidentKb(pty.pid());
  pty.start({CURSES_HELLO});
  pty.waitFor("Hello!", 5);
  pty.type("abc");
  pty.settle(150);
  const long cursesPeakKb = peakResidentKb(pty.pid());
  pty.stop(SIGTERM);
  std::printf(
      "peak resident memory: ponder %ld kB after %zu replies, minimal curses program %ld kB\n",
      ponderPeakKb, std::size(bench::kRealisticReplies) + 1, cursesPeakKb);

  // Bytes to the terminal, ponder's beside curses's for the same changes.
  TerminalBytes bytes;
  if (!terminalBytes(bytes)) {
    std::fprintf(stderr, "ponder did not answer the replies typed for the byte counts\n");
    return 1;
  }
  std::printf(
      "bytes to the terminal: per typed key ponder %.1f, curses %.1f; per pasted line of %zu "
      "characters ponder %.1f, curses %.1f; per answer ponder %.0f, curses %.0f\n",
      bytes.keyPonder, bytes.keyCurses, bytes.pasteLength, bytes.pastePonder, bytes.pasteCurses,
      bytes.answerPonder, bytes.answerCurses);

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
                 figure(cursesStart, "ms"), launch / cursesStart, "<= 1.2x curses",
                 bench::verdict(launch > 0 && launch <= 1.2 * cursesStart));
  printBenchLine("key to echo", figure(ponderEcho, "ms"), "cat in the same pty",
                 figure(catEcho, "ms"), ponderEcho / catEcho, "-", "-");
  printBenchLine("bytes per typed key", figure(bytes.keyPonder, "B"),
                 "minimal curses program, same changes", figure(bytes.keyCurses, "B"),
                 bytes.keyPonder / bytes.keyCurses, "<= 1x curses",
                 bench::verdict(bytes.keyPonder <= bytes.keyCurses));
  printBenchLine("bytes per pasted line", figure(bytes.pastePonder, "B"),
                 "minimal curses program, same changes", figure(bytes.pasteCurses, "B"),
                 bytes.pastePonder / bytes.pasteCurses, "<= 1x curses",
                 bench::verdict(bytes.pastePonder <= bytes.pasteCurses));
  printBenchLine("bytes per answer", figure(bytes.answerPonder, "B"),
                 "minimal curses program, same changes", figure(bytes.answerCurses, "B"),
                 bytes.answerPonder / bytes.answerCurses, "-", "-");
  printBenchLine("peak resident memory", figure(ponderPeakKb / 1024.0, "MB"),
                 "minimal curses program", figure(cursesPeakKb / 1024.0, "MB"),
                 static_cast<double>(ponderPeakKb) / static_cast<double>(cursesPeakKb),
                 "<= 1.5x curses",
                 bench::verdict(ponderPeakKb > 0 && 2 * ponderPeakKb <= 3 * cursesPeakKb));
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
