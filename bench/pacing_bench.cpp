// Pacing on the real terminal: the program runs in a pseudo-terminal while this
// harness plays the user. It prints
//  - the length of a unit right after calibration, and each pause kind against
//    the unit (within 2 % of its ratio);
//  - the CPU time used during a 10-second pause and a 10-second wait for a key
//    (target: under 1 % of one core);
//  - the time from a key reaching the terminal to its echo (target: under 5 ms).

#include <poll.h>
#include <pty.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "console/line_editor.h"
#include "console/pacing.h"
#include "platform/terminal_platform.h"

namespace {

using Clock = std::chrono::steady_clock;

double cpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  auto seconds = [](const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// Runs inside the pseudo-terminal; reports through `out`.
void measure(FILE* out) {
  ponder::ListingReport listing;
  ponder::TerminalPlatform platform({"/dev/null", true}, listing);
  ponder::PacingState pacing;
  ponder::Random random;
  int phase = 0;
  double start = platform.now();
  ponder::calibrateTimeBase(platform, pacing, phase, random, {});
  std::fprintf(out, "calibration took %.3f s, time base %.1f\n", platform.now() - start,
               pacing.timeBase);

  auto timed = [&](auto&& pause) {
    double t = platform.now();
    pause();
    return platform.now() - t;
  };
  double unit = timed([&] { ponder::pauseUnit(platform, pacing); });
  std::fprintf(out, "unit: %.4f s (about half a second)\n", unit);
  struct Kind {
    const char* name;
    double ratio;
    std::function<void()> run;
  };
  const std::string text400(400, 'x');
  float typing = 12 * pacing.timeBase;
  double thinkingRatio = (typing / 3 + std::sqrt(1 + typing)) / 4000 + 0.5;
  std::vector<Kind> kinds = {
      {"pauseHalfUnit", 0.5, [&] { ponder::pauseHalfUnit(platform, pacing); }},
      {"pauseTwoUnits", 2, [&] { ponder::pauseTwoUnits(platform, pacing); }},
      {"pauseFourUnits", 4, [&] { ponder::pauseFourUnits(platform, pacing); }},
      {"thinkingPause (longest typing)", thinkingRatio,
       [&] {
         pacing.typingTime = typing;
         ponder::thinkingPause(platform, pacing);
       }},
      {"lengthPause (400 characters)", 1, [&] { ponder::lengthPause(platform, pacing, text400); }},
      {"fadeOut", 5 + 11.17, [&] { ponder::fadeOut(platform, pacing); }},
  };
  for (auto& kind : kinds) {
    double ratio = timed(kind.run) / unit;
    std::fprintf(out, "%-32s %7.3f units, expected %7.3f (%+.2f %%)\n", kind.name, ratio,
                 kind.ratio, (ratio / kind.ratio - 1) * 100);
  }

  double cpu = cpuSeconds();
  double wall = timed([&] { ponder::countingPause(platform, 30000); });
  std::fprintf(out, "CPU during a %.1f s pause: %.3f %% of one core\n", wall,
               (cpuSeconds() - cpu) / wall * 100);
  cpu = cpuSeconds();
  wall = timed([&] { platform.waitKey(platform.now() + 10); });
  std::fprintf(out, "CPU during a %.1f s wait for a key: %.3f %% of one core\n", wall,
               (cpuSeconds() - cpu) / wall * 100);
  std::fprintf(out, "READY\n");
  std::fflush(out);
  std::string reply = ponder::readReply(platform, pacing);
  std::fprintf(out, "typed %zu characters\n", reply.size());
}

}  // namespace

int main() {
  int results[2];
  if (pipe(results) != 0) return 1;
  winsize size{};
  size.ws_row = 24;
  size.ws_col = 80;
  int master = -1;
  pid_t pid = forkpty(&master, nullptr, nullptr, &size);
  if (pid == 0) {
    close(results[0]);
    setenv("TERM", "xterm", 1);
    FILE* out = fdopen(results[1], "w");
    setvbuf(out, nullptr, _IOLBF, 0);
    try {
      measure(out);
    } catch (const std::exception& error) {
      std::fprintf(out, "measurement failed: %s\n", error.what());
    }
    std::fclose(out);
    _exit(0);
  }
  close(results[1]);
  FILE* in = fdopen(results[0], "r");
  setvbuf(in, nullptr, _IONBF, 0);  // poll() below must see every line still unread
  std::string screenBytes;
  auto drain = [&](int ms) {
    pollfd p{master, POLLIN, 0};
    while (poll(&p, 1, ms) > 0) {
      char buffer[4096];
      ssize_t n = read(master, buffer, sizeof buffer);
      if (n <= 0) return;
      screenBytes.append(buffer, static_cast<std::size_t>(n));
      ms = 0;
    }
  };
  char line[256];
  pollfd rp{results[0], POLLIN, 0};
  for (;;) {
    drain(10);
    if (poll(&rp, 1, 10) <= 0) continue;
    if (!std::fgets(line, sizeof line, in)) break;
    if (std::string(line) == "READY\n") break;
    std::fputs(line, stdout);
    std::fflush(stdout);
  }
  // Type keys one at a time and time each echo of the reply with its mark.
  drain(200);
  std::vector<double> latencies;
  std::string typed;
  for (int i = 0; i < 40; ++i) {
    char key = static_cast<char>('a' + i % 26);
    typed += key;
    screenBytes.clear();
    auto sent = Clock::now();
    if (write(master, &key, 1) != 1) break;
    while (screenBytes.find(typed + "_") == std::string::npos &&
           Clock::now() - sent < std::chrono::seconds(2))
      drain(1);
    latencies.push_back(std::chrono::duration<double, std::milli>(Clock::now() - sent).count());
  }
  [[maybe_unused]] ssize_t n = write(master, "\r", 1);
  while (std::fgets(line, sizeof line, in)) std::fputs(line, stdout);
  waitpid(pid, nullptr, 0);
  std::sort(latencies.begin(), latencies.end());
  std::printf("key to echo: median %.2f ms, worst %.2f ms over %zu keys (target < 5 ms)\n",
              latencies[latencies.size() / 2], latencies.back(), latencies.size());
  return 0;
}
