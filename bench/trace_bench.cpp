// What the trace costs, against baselines measured in the same run:
//  - an answer (pre-screens, tagging, the cascade, the count-down) with the
//    recorder present and no trace asked for, against the same answer built
//    with the recorder compiled out;
//  - the answer traced and written as a JSON line, against the answer with
//    the recorder off;
//  - a whole conversation through the in-memory platform traced into a
//    file, one record a turn, against the same conversation untraced: the
//    program's own work per reply and nothing else, against which one
//    write to a file is already about as much again;
//  - the real program in plain lines, its replies from a file and its
//    output to /dev/null, with --trace to a file and without.

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench_report.h"
#include "conversation/cycle.h"
#include "conversation/turn_trace.h"
#include "hosts/memory/memory_platform.h"
#include "hosts/posix/trace_file.h"
#include "realistic_replies.h"

namespace {

using namespace ponder;
using Clock = std::chrono::steady_clock;

SelectionState freshSelection(Random& random) {
  SelectionState selection;
  initFamilyWaits(selection.waits);
  random.seed(1987);
  initQuestionRotation(selection.rotation, random);
  return selection;
}

// Microseconds per reply of a conversation of `replyCount` replies through
// the in-memory platform, traced into `sink` when there is one.
double conversationMicroseconds(int replyCount, TraceSink* sink) {
  MemoryPlatform platform;
  int typed = 0;
  constexpr std::size_t kReplyKinds = std::size(bench::kRealisticReplies);
  platform.onWait([&](MemoryPlatform& p) {
    if (p.pendingKeys() > 0) return;
    if (typed == 0)
      p.typeLine("n");
    else if (typed == 14)
      p.typeLine("yes");  // go on at the continue prompt
    else if (typed > replyCount)
      p.typeLine("bye");
    else
      p.typeLine(bench::kRealisticReplies[static_cast<std::size_t>(typed) % kReplyKinds]);
    ++typed;
  });
  const auto start = Clock::now();
  Conversation conversation(platform, {1u, 1.0}, sink);
  conversation.run();
  return std::chrono::duration<double, std::micro>(Clock::now() - start).count() / replyCount;
}

// Microseconds per reply of the real program in plain lines answering
// `input` (`replyCount` replies), with `extra` options.
double programMicroseconds(const std::string& input, int replyCount, const std::string& extra) {
  const std::string command = std::string(PONDER_BINARY) +
                              " --plain --seed 5 --time-base 1 --printer /dev/null " + extra +
                              " <" + input + " >/dev/null 2>&1";
  const auto start = Clock::now();
  if (std::system(command.c_str()) != 0) {
    std::fprintf(stderr, "failed: %s\n", command.c_str());
    std::exit(1);
  }
  return std::chrono::duration<double, std::micro>(Clock::now() - start).count() / replyCount;
}

}  // namespace

int main() {
  const std::vector<ReplyRecord> replies = bench::realisticReplyRecords();

  // The three answers in turn, each on its own state and the same replies.
  Random offRandom, outRandom, onRandom;
  SelectionState off = freshSelection(offRandom);
  SelectionState out = freshSelection(outRandom);
  SelectionState on = freshSelection(onRandom);
  TurnTrace trace;
  on.trace = &trace.selection;
  std::string lines;
  std::size_t nextOff = 0, nextOut = 0, nextOn = 0;
  const std::vector<double> ns = bench::interleavedMedians({
      [&] {
        if (answerReply(off, replies[nextOff], offRandom).response.empty()) std::abort();
        nextOff = (nextOff + 1) % replies.size();
      },
      [&] {
        if (answerReplyUntraced(out, replies[nextOut], outRandom).response.empty()) std::abort();
        nextOut = (nextOut + 1) % replies.size();
      },
      [&] {
        trace.clear();
        trace.waitsBefore = on.waits;
        trace.contextBefore = on.contextCode;
        Answer answer = answerReply(on, replies[nextOn], onRandom);
        trace.tagged = answer.tagged;
        trace.answered = true;
        trace.kind = answer.tagged ? "answer" : "screen";
        if (lines.size() > (1 << 20)) lines.clear();
        lines += traceRecordJson(trace, on, answer.response);
        lines += '\n';
        nextOn = (nextOn + 1) % replies.size();
      },
  });
  const double recorderOff = ns[0] / 1000, compiledOut = ns[1] / 1000, traced = ns[2] / 1000;
  std::printf("answer per reply: recorder off %.3f us, compiled out %.3f us, traced %.3f us\n",
              recorderOff, compiledOut, traced);

  // Whole conversations, untraced and traced into a file, in turn.
  char path[] = "/tmp/ponder-trace-bench-XXXXXX";
  const int fd = mkstemp(path);
  if (fd < 0) {
    std::perror("mkstemp");
    return 1;
  }
  close(fd);
  constexpr int kReplyCount = 2000;
  constexpr int kRounds = 9;
  std::vector<double> plainTimes, tracedTimes;
  for (int round = 0; round < kRounds; ++round) {
    plainTimes.push_back(conversationMicroseconds(kReplyCount, nullptr));
    TraceFile file(path);
    tracedTimes.push_back(conversationMicroseconds(kReplyCount, &file));
    if (!file.failure().empty()) {
      std::fprintf(stderr, "the trace stopped: %s\n", file.failure().c_str());
      return 1;
    }
  }
  const double plainConversation = bench::median(plainTimes);
  const double tracedConversation = bench::median(tracedTimes);
  std::printf("conversation per reply (in memory): untraced %.2f us, traced to a file %.2f us\n",
              plainConversation, tracedConversation);

  // The real program, untraced and traced, in turn.
  char input[] = "/tmp/ponder-trace-bench-input-XXXXXX";
  const int inputFd = mkstemp(input);
  std::string typed = "n\n";
  for (int r = 0; r < kReplyCount; ++r) {
    typed += bench::kRealisticReplies[static_cast<std::size_t>(r + 1) %
                                      std::size(bench::kRealisticReplies)];
    typed += r == 12 ? "\nyes\n" : "\n";  // go on at the continue prompt
  }
  typed += "bye\n";
  if (inputFd < 0 ||
      write(inputFd, typed.data(), typed.size()) != static_cast<ssize_t>(typed.size())) {
    std::perror("the benchmark's input");
    return 1;
  }
  close(inputFd);
  std::vector<double> programPlain, programTraced;
  for (int round = 0; round < kRounds; ++round) {
    programPlain.push_back(programMicroseconds(input, kReplyCount, ""));
    programTraced.push_back(
        programMicroseconds(input, kReplyCount, std::string("--trace ") + path));
  }
  std::remove(input);
  std::remove(path);
  const double plainProgram = bench::median(programPlain);
  const double tracedProgram = bench::median(programTraced);
  std::printf("ponder --plain per reply: untraced %.2f us, --trace %.2f us\n", plainProgram,
              tracedProgram);

  using bench::figure;
  using bench::printBenchLine;
  printBenchLine("answer per reply, recorder off", figure(recorderOff, "us"),
                 "recorder compiled out", figure(compiledOut, "us"), recorderOff / compiledOut,
                 "<= 1.05x", bench::verdict(recorderOff <= 1.05 * compiledOut));
  printBenchLine("answer per reply, traced as JSON Lines", figure(traced, "us"), "recorder off",
                 figure(recorderOff, "us"), traced / recorderOff, "-", "-");
  printBenchLine("conversation per reply, traced to a file", figure(tracedConversation, "us"),
                 "untraced", figure(plainConversation, "us"),
                 tracedConversation / plainConversation, "-", "-");
  printBenchLine("ponder --plain per reply, --trace to a file", figure(tracedProgram, "us"),
                 "without --trace", figure(plainProgram, "us"), tracedProgram / plainProgram,
                 "<= 2x", bench::verdict(tracedProgram <= 2 * plainProgram));
  return 0;
}
