// The plain line mode beside the screen edition, in the same run:
//  - answer latency: from the Enter that ends a reply to the answer's text
//    on the terminal, for ponder drawing its screen and for ponder --plain in
//    the same kind of pseudo-terminal, the same replies and seed;
//  - bytes written per conversation: the screen edition's on its terminal,
//    the plain mode's through a pipe (the replies it writes back included).

#include <chrono>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "bench_report.h"
#include "support/pty.h"

namespace {

using Clock = std::chrono::steady_clock;
using ponder::bench::figure;
using ponder::bench::median;

const std::vector<std::string> kReplies = {
    "I keep thinking about the sea",
    "My sister never calls me any more",
    "I think I was happier when I was younger",
    "Maybe I will move to the coast next year",
    "Work has been hard and I feel tired",
    "I dream about flying over mountains",
    "Nobody understands what I mean",
    "I am not sure why I said that",
    "My father built boats when I was a child",
    "I would like to learn to paint",
};

std::vector<std::string> options(bool plain) {
  std::vector<std::string> args = {PONDER_BINARY, "--seed",    "5",        "--time-base",
                                   "1",           "--printer", "/dev/null"};
  if (plain) args.push_back("--plain");
  return args;
}

// ponder on a pseudo-terminal of 24 x 80 of its own, TERM=xterm.
class Terminal {
 public:
  explicit Terminal(const std::vector<std::string>& args) { pty_.start(args); }

  void type(const std::string& keys) {
    if (!pty_.type(keys)) std::perror("write to the pseudo-terminal");
  }
  // Takes in output until `text` has come since the last mark; false after 5 s.
  bool until(const std::string& text) { return pty_.waitFor(text, 5, mark_); }
  // Takes in output until the program has ended and its terminal closed, or
  // none has come for 5 s.
  void toEnd() { pty_.settle(5000); }
  const std::string& seen() const { return pty_.output(); }

  // Takes in output until none has come for 50 ms; then marks its end.
  void quiet() {
    pty_.settle(50);
    mark_ = pty_.output().size();
  }

 private:
  ponder::test::Pty pty_;
  std::size_t mark_ = 0;
};

// The plain transcript of the whole conversation through pipes.
std::string pipedTranscript() {
  std::string command = "printf 'n\\n";
  for (const std::string& reply : kReplies) command += reply + "\\n";
  command += "bye\\n' | ";
  for (const std::string& a : options(true)) command += "'" + a + "' ";
  command += "2>/dev/null";
  std::string out;
  FILE* pipe = popen(command.c_str(), "r");
  char bytes[4096];
  while (std::size_t n = fread(bytes, 1, sizeof bytes, pipe)) out.append(bytes, n);
  pclose(pipe);
  return out;
}

// The answer to each reply, as the transcript has it: the next line with text.
std::vector<std::string> answers(const std::string& transcript) {
  std::vector<std::string> lines;
  std::istringstream in(transcript);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  std::vector<std::string> out;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].rfind("  - ", 0) != 0) continue;
    std::size_t next = i + 1;
    while (next < lines.size() && lines[next].empty()) ++next;
    out.push_back(next < lines.size() ? lines[next].substr(2) : "");
  }
  return out;
}

// Milliseconds from each reply's Enter to its answer on the terminal, median
// of the answers not shown before (an earlier one may be drawn again when the
// screen scrolls); -1 when an answer does not come. Also the bytes ponder
// wrote from start to exit.
struct Run {
  double answerMs = -1;
  double bytes = 0;
};

Run measure(bool plain, const std::vector<std::string>& expected) {
  Terminal terminal(options(plain));
  if (!terminal.until("(Y/N) [N] ")) return {};
  terminal.quiet();
  terminal.type("n\r");
  if (!terminal.until("on your mind today?")) return {};
  std::vector<double> times;
  std::string before;
  for (std::size_t i = 0; i < kReplies.size() && i < expected.size(); ++i) {
    terminal.quiet();
    terminal.type(kReplies[i]);
    if (!terminal.until(kReplies[i])) return {};
    terminal.quiet();
    auto start = Clock::now();
    terminal.type("\r");
    if (!terminal.until(expected[i])) return {};
    if (before.find(expected[i]) == std::string::npos)
      times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    before += expected[i] + "\n";
  }
  return {median(times), 0};
}

// The bytes the screen edition writes to its terminal for the conversation:
// the replies typed once the first question is there, since taking over the
// terminal drops what was typed before.
double screenBytes() {
  Terminal terminal(options(false));
  if (!terminal.until("(Y/N) [N] ")) return -1;
  std::string keys = "n\r";
  for (const std::string& reply : kReplies) keys += reply + "\r";
  terminal.type(keys + "bye\r");
  terminal.toEnd();
  return static_cast<double>(terminal.seen().size());
}

}  // namespace

int main() {
  std::string transcript = pipedTranscript();
  std::vector<std::string> expected = answers(transcript);
  if (expected.size() != kReplies.size() + 1) {
    std::fprintf(stderr, "the plain transcript has %zu answers, not %zu:\n%s", expected.size(),
                 kReplies.size() + 1, transcript.c_str());
    return 1;
  }
  // Alternated, so that a machine busy with other work slows both alike.
  std::vector<double> screen, plain;
  for (int round = 0; round < 5; ++round) {
    screen.push_back(measure(false, expected).answerMs);
    plain.push_back(measure(true, expected).answerMs);
  }
  double screenMs = median(screen);
  double plainMs = median(plain);
  double screenTotal = screenBytes();
  auto plainTotal = static_cast<double>(transcript.size());

  using ponder::bench::printBenchLine;
  printBenchLine("answer latency, plain lines", figure(plainMs, "ms"), "the screen edition",
                 figure(screenMs, "ms"), plainMs / screenMs, "no slower (ratio <= 1.1)",
                 ponder::bench::verdict(plainMs > 0 && screenMs > 0 && plainMs <= 1.1 * screenMs));
  printBenchLine("bytes per conversation, plain lines", figure(plainTotal, "B"),
                 "the screen edition", figure(screenTotal, "B"), plainTotal / screenTotal, "-",
                 "-");
  return plainMs > 0 && screenMs > 0 ? 0 : 1;
}
