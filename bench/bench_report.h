#pragma once
// What every benchmark shares: timing against a baseline in the same run, and
// the "@bench" lines that `make bench` gathers into one table:
//   @bench <TAB> what <TAB> figure <TAB> baseline (what, figure) <TAB> ratio <TAB> target <TAB>
//   met|missed|-

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace ponder::bench {

inline std::string figure(double value, std::string_view unit) {
  char text[64];
  std::snprintf(text, sizeof text, value >= 100 ? "%.0f %.*s" : "%.3g %.*s", value,
                static_cast<int>(unit.size()), unit.data());
  return text;
}

inline void printBenchLine(std::string_view what, std::string_view value,
                           std::string_view baselineWhat, std::string_view baselineValue,
                           double ratio, std::string_view target, std::string_view verdict) {
  std::printf("@bench\t%.*s\t%.*s\t%.*s, %.*s\t%.3g\t%.*s\t%.*s\n", static_cast<int>(what.size()),
              what.data(), static_cast<int>(value.size()), value.data(),
              static_cast<int>(baselineWhat.size()), baselineWhat.data(),
              static_cast<int>(baselineValue.size()), baselineValue.data(), ratio,
              static_cast<int>(target.size()), target.data(), static_cast<int>(verdict.size()),
              verdict.data());
  std::fflush(stdout);
}

inline std::string_view verdict(bool met) {
  return met ? "met" : "missed";
}

// The middle one of `values` once sorted (the upper of the two middle ones
// of an even number); -1 when there are none.
inline double median(std::vector<double> values) {
  if (values.empty()) return -1;
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// Median time of one call of each of `methods`, in nanoseconds. Each round
// runs every method in turn for about `slice`, so that a machine busy with
// other work slows all of them alike; the median of the rounds stands.
inline std::vector<double> interleavedMedians(
    const std::vector<std::function<void()>>& methods, int rounds = 21,
    std::chrono::milliseconds slice = std::chrono::milliseconds(10)) {
  using Clock = std::chrono::steady_clock;
  std::vector<long> calls(methods.size(), 1);
  // Calls per slice, from a first run of each method.
  for (std::size_t m = 0; m < methods.size(); ++m) {
    for (;;) {
      const auto start = Clock::now();
      for (long i = 0; i < calls[m]; ++i) methods[m]();
      if (Clock::now() - start >= slice / 4) break;
      calls[m] *= 2;
    }
    calls[m] *= 4;
  }
  std::vector<std::vector<double>> times(methods.size());
  for (int round = 0; round < rounds; ++round) {
    for (std::size_t m = 0; m < methods.size(); ++m) {
      const auto start = Clock::now();
      for (long i = 0; i < calls[m]; ++i) methods[m]();
      const std::chrono::duration<double, std::nano> spent = Clock::now() - start;
      times[m].push_back(spent.count() / static_cast<double>(calls[m]));
    }
  }
  std::vector<double> medians;
  for (auto& t : times) {
    std::nth_element(t.begin(), t.begin() + static_cast<long>(t.size() / 2), t.end());
    medians.push_back(t[t.size() / 2]);
  }
  return medians;
}

}  // namespace ponder::bench
