// Time to tag one reply, against a plain loop of substring searches over the
// same entries and phrases. Target: at most 10 microseconds per reply.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/tagging.h"

namespace {

using namespace ponder;

struct Sample {
  const char* name;
  const char* typed;
};

// A short reply, a full 76-character one, one that hits many entries and one
// that hits none.
constexpr Sample kSamples[] = {
    {"short", "hi"},
    {"76 characters",
     "I think my brother was always the favourite one, and I could never tell them"},
    {"many matches", "I feel like a fierce awful idiot, never happy, poor, lost in a dark dream!!"},
    {"no match", "Then we sat on the bus and rode it to town for an hour or so"},
};

// The nineteen tag phrases, searched by the plain loop as tagging does.
constexpr std::string_view kPhrases[] = {
    " WAS ",      " WERE ",   " BEEN ",    "USED TO BE ", " WILL ",     " GOING TO ", " SOMEDAY ",
    " TOMORROW ", " MANANA ", "PERHAPS",   "MAYBE",       " POSSIBLY",  "COULD BE",   "BE POSSIBLE",
    " FEASIBLE",  "UNSURE",   "UNCERTAIN", "DOUBTFUL",    "DON'T KNOW",
};

const WordLists& words() {
  static const WordLists loaded = [] {
    WordLists w;
    loadWordLists(w);
    return w;
  }();
  return loaded;
}

ReplyRecord replyOf(const Sample& sample) {
  ReplyRecord reply;
  setReply(reply, sample.typed);
  return reply;
}

void tagging(benchmark::State& state, Sample sample) {
  const ReplyRecord reply = replyOf(sample);
  TagResult tags;
  for (auto _ : state) {
    tagReply(reply, words(), tags);
    benchmark::DoNotOptimize(tags);
  }
}

void plainSearch(benchmark::State& state, Sample sample) {
  const ReplyRecord reply = replyOf(sample);
  const std::string_view padded = reply.paddedUpper;
  for (auto _ : state) {
    int found = 0;
    for (const auto& list : words().lists)
      for (const std::string& entry : list) found += padded.find(entry) != std::string_view::npos;
    for (std::string_view phrase : kPhrases) found += padded.find(phrase) != std::string_view::npos;
    benchmark::DoNotOptimize(found);
  }
}

// Keeps the per-reply times so that the summary can set them side by side;
// with repetitions, the median stands for the benchmark.
class SummaryReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.error_occurred) continue;
      const std::string name = run.run_name.str();
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
        medians[name] = run.GetAdjustedRealTime();
      else if (run.run_type == Run::RT_Iteration)
        microseconds[name] = run.GetAdjustedRealTime();
    }
  }

  // Microseconds per reply for `name`, or a negative number when it did not run.
  double time(const std::string& name) const {
    if (auto median = medians.find(name); median != medians.end()) return median->second;
    auto single = microseconds.find(name);
    return single == microseconds.end() ? -1 : single->second;
  }

 private:
  std::map<std::string, double> microseconds;
  std::map<std::string, double> medians;
};

}  // namespace

int main(int argc, char** argv) {
  for (const Sample& sample : kSamples) {
    benchmark::RegisterBenchmark((std::string("tagReply/") + sample.name).c_str(), tagging, sample)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark((std::string("plainFind/") + sample.name).c_str(), plainSearch,
                                 sample)
        ->Unit(benchmark::kMicrosecond);
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  SummaryReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();

  std::printf("\n%-16s %14s %14s %8s\n", "reply", "tagReply us", "plain find us", "ratio");
  double worst = 0;
  for (const Sample& sample : kSamples) {
    const double tagged = reporter.time(std::string("tagReply/") + sample.name);
    const double plain = reporter.time(std::string("plainFind/") + sample.name);
    if (tagged < 0 || plain < 0) continue;
    worst = std::max(worst, tagged);
    std::printf("%-16s %14.2f %14.2f %8.2f\n", sample.name, tagged, plain, tagged / plain);
  }
  std::printf("slowest reply: %.2f us per reply (target: at most 10 us) %s\n", worst,
              worst <= 10.0 ? "ok" : "TOO SLOW");
  return 0;
}
