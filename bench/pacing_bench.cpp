// Pacing on the real terminal: the program runs in a pseudo-terminal while this
// harness plays the user. It prints
//  - the length of a unit right after calibration, and each pause of the
//    pacing table against its requested length, beside a bare clock_nanosleep
//    of the same length (target: every pause within 0.05 %), and a one-step
//    pause of 1/3000 s (target: under 0.5 ms);
//  - the CPU time used during a 10-second pause and a 10-second wait for a key
//    (target: under 1 % of one core);
//  - the time from a key reaching the terminal to its echo (target: under 5 ms).

#include <poll.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include "bench_report.h"
#include "console/line_editor.h"
#include "console/pacing.h"
#include "hosts/terminal/terminal_platform.h"
#include "support/pty.h"

namespace {

using Clock = std::chrono::steady_clock;
using ponder::bench::median;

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
  ponder::OutputPhase phase{};
  double start = platform.now();
  ponder::calibrateTimeBase(platform, pacing, phase, random, {});
  std::fprintf(out, "calibration took %.3f s, time base %.1f\n", platform.now() - start,
               pacing.timeBase);

  auto timed = [&](auto&& pause) {
    double t = platform.now();
    pause();
    return platform.now() - t;
  };
  // The same length slept bare, on the same clock, as the floor to compare with.
  auto bareSleep = [&](double seconds) {
    double t = platform.now();
    timespec length{static_cast<time_t>(seconds), static_cast<long>(std::fmod(seconds, 1.0) * 1e9)};
    clock_nanosleep(CLOCK_MONOTONIC, 0, &length, nullptr);
    return platform.now() - t;
  };
  double unit = timed([&] { ponder::pauseUnit(platform, pacing); });
  std::fprintf(out, "unit: %.4f s (about half a second)\n", unit);

  struct Kind {
    const char* name;
    double steps;  // what the pause is asked for, in counting steps
    std::function<void()> run;
  };
  const double base = pacing.timeBase;
  const std::string text400(400, 'x');
  float typing = 12 * pacing.timeBase;
  double fadeSteps = std::floor(5 * base);
  for (int k = 10; k <= 60; k += 2) fadeSteps += std::floor(2500 * base / (k * k * k) + base / 7);
  std::vector<Kind> kinds = {
      {"pauseUnit", std::floor(base), [&] { ponder::pauseUnit(platform, pacing); }},
      {"pauseHalfUnit", std::floor(base / 2), [&] { ponder::pauseHalfUnit(platform, pacing); }},
      {"pauseTwoUnits", 2 * std::floor(base), [&] { ponder::pauseTwoUnits(platform, pacing); }},
      {"pauseFourUnits", 4 * std::floor(base), [&] { ponder::pauseFourUnits(platform, pacing); }},
      {"thinkingPause (longest typing)",
       std::floor((typing / 3.0 + std::sqrt(1.0 + typing)) * base / 4000) + std::floor(base / 2),
       [&] {
         pacing.typingTime = typing;
         ponder::thinkingPause(platform, pacing);
       }},
      {"lengthPause (400 characters)", std::floor(400 * (base / 400)),
       [&] { ponder::lengthPause(platform, pacing, text400); }},
      {"fadeOut", fadeSteps, [&] { ponder::fadeOut(platform, pacing); }},
  };
  // Each pause several times, and its median: one late wake-up on a busy
  // machine is the machine's, not the pause's.
  double worst = 0, worstBare = 0;
  for (auto& kind : kinds) {
    double asked = kind.steps * ponder::kStepSeconds;
    int runs = asked > 5 ? 3 : 5;
    std::vector<double> errors, bares;
    for (int i = 0; i < runs; ++i) {
      errors.push_back((timed(kind.run) / asked - 1) * 100);
      // The bare sleep is only the floor to compare with: once for a long one.
      if (i == 0 || asked <= 5) bares.push_back((bareSleep(asked) / asked - 1) * 100);
    }
    double error = median(errors), bare = median(bares);
    worst = std::max(worst, std::abs(error));
    worstBare = std::max(worstBare, std::abs(bare));
    std::fprintf(out, "%-32s %9.4f s asked, median of %d %+.4f %% (bare sleep %+.4f %%)\n",
                 kind.name, asked, runs, error, bare);
  }
  // One step, many times.
  std::vector<double> steps, bareSteps;
  for (int i = 0; i < 301; ++i) {
    steps.push_back(timed([&] { ponder::countingPause(platform, 1); }));
    bareSteps.push_back(bareSleep(ponder::kStepSeconds));
  }
  double step = median(steps) * 1000, bareStep = median(bareSteps) * 1000;
  std::fprintf(out, "one step (%.4f ms asked): median of %zu %.4f ms, worst %.4f ms\n",
               ponder::kStepSeconds * 1000, steps.size(), step,
               *std::max_element(steps.begin(), steps.end()) * 1000);
  std::fprintf(out,
               "@bench\tworst pause error, pacing table\t%.4f %%\tbare clock_nanosleep, %.4f "
               "%%\t%.2f\t<= 1.5x bare\t%s\n",
               worst, worstBare, worst / std::max(worstBare, 1e-9),
               worst <= 1.5 * worstBare ? "met" : "missed");
  std::fprintf(out,
               "@bench\tone-step pause (1/3000 s)\t%.4f ms\tbare clock_nanosleep, %.4f ms\t%.2f\t< "
               "0.5 ms\t%s\n",
               step, bareStep, step / bareStep, step < 0.5 ? "met" : "missed");

  double cpu = cpuSeconds();
  double wall = timed([&] { ponder::countingPause(platform, 30000); });
  double pauseCpu = (cpuSeconds() - cpu) / wall * 100;
  std::fprintf(out, "CPU during a %.1f s pause: %.3f %% of one core\n", wall, pauseCpu);
  cpu = cpuSeconds();
  wall = timed([&] { platform.waitKey(platform.now() + 10); });
  double waitCpu = (cpuSeconds() - cpu) / wall * 100;
  std::fprintf(out, "CPU during a %.1f s wait for a key: %.3f %% of one core\n", wall, waitCpu);
  for (auto [what, figure] : {std::pair{"CPU during a 10 s pause", pauseCpu},
                              std::pair{"CPU during a 10 s wait for a key", waitCpu}})
    std::fprintf(out, "@bench\t%s\t%.3f %% of one core\t-\t-\t< 1 %%\t%s\n", what, figure,
                 figure < 1 ? "met" : "missed");
  std::fprintf(out, "READY\n");
  std::fflush(out);
  std::string reply = ponder::readReply(platform, pacing);
  std::fprintf(out, "typed %zu characters\n", reply.size());
}

}  // namespace

int main() {
  int results[2];
  if (pipe(results) != 0) return 1;
  ponder::test::Pty pty;
  pty.startFunction([&] {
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
  });
  close(results[1]);
  FILE* in = fdopen(results[0], "r");
  setvbuf(in, nullptr, _IONBF, 0);  // poll() below must see every line still unread
  // Whatever the program draws is taken in at once, so that it never waits
  // on a full terminal.
  auto drain = [&](int ms) {
    if (pty.read(ms) == ponder::test::Pty::Read::Bytes) pty.settle(0);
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
  // Type keys one at a time and time each echo: the key with the reply's mark
  // after it.
  drain(200);
  std::vector<double> latencies;
  for (int i = 0; i < 40; ++i) {
    const std::string echo = {static_cast<char>('a' + i % 26), '_'};
    pty.clearOutput();
    auto sent = Clock::now();
    if (!pty.type(echo.substr(0, 1))) break;
    while (pty.output().find(echo) == std::string::npos &&
           Clock::now() - sent < std::chrono::seconds(2))
      pty.read(1);
    latencies.push_back(std::chrono::duration<double, std::milli>(Clock::now() - sent).count());
  }
  pty.type("\r");
  while (std::fgets(line, sizeof line, in)) std::fputs(line, stdout);
  pty.waitExit(60);
  std::sort(latencies.begin(), latencies.end());
  double median = latencies[latencies.size() / 2];
  std::printf("key to echo: median %.2f ms, worst %.2f ms over %zu keys (target < 5 ms)\n", median,
              latencies.back(), latencies.size());
  std::printf("@bench\tkey to echo, median\t%.2f ms\t-\t-\t< 5 ms\t%s\n", median,
              median < 5 ? "met" : "missed");
  return 0;
}
