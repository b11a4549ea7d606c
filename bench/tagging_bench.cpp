// Time to tag one reply, rotating through realistic replies of 1 to 76
// characters, two ways in the same run: the one-pass automaton tagReply uses,
// and the plain loop of find() over every text that the tests check it
// against. Target: at most 0.5 microseconds per reply.

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "analysis/plain_tagging.h"
#include "analysis/tagging.h"
#include "bench_report.h"
#include "realistic_replies.h"

namespace {

using namespace ponder;

struct Method {
  const char* name;
  std::function<void(const ReplyRecord&, TagResult&)> tag;
};

}  // namespace

int main() {
  const std::vector<ReplyRecord> replies = bench::realisticReplyRecords();

  const std::vector<Method> methods = {
      {"automaton (tagReply)", [&](const ReplyRecord& r, TagResult& t) { tagReply(r, t); }},
      {"plain find loop",
       [&](const ReplyRecord& r, TagResult& t) { testing::plainTagReply(r, t); }},
  };

  // The two must agree before their times mean anything.
  for (const ReplyRecord& reply : replies) {
    TagResult first;
    methods[0].tag(reply, first);
    for (const Method& method : methods) {
      TagResult other;
      method.tag(reply, other);
      if (other.tagString != first.tagString || other.negPosition != first.negPosition ||
          other.wordHits != first.wordHits) {
        std::fprintf(stderr, "%s tags \"%s\" differently\n", method.name, reply.reply.c_str());
        return 1;
      }
    }
  }

  // Each call tags the next reply of the set.
  std::vector<std::size_t> next(methods.size(), 0);
  std::vector<TagResult> results(methods.size());
  std::vector<std::function<void()>> calls;
  for (std::size_t m = 0; m < methods.size(); ++m) {
    calls.push_back([&, m] {
      methods[m].tag(replies[next[m]], results[m]);
      next[m] = next[m] + 1 == replies.size() ? 0 : next[m] + 1;
    });
  }
  const std::vector<double> ns = bench::interleavedMedians(calls);

  std::printf("tagging, %zu realistic replies of 1 to 76 characters in rotation\n", replies.size());
  std::printf("%-22s %12s %14s\n", "method", "us/reply", "x plain loop");
  for (std::size_t m = 0; m < methods.size(); ++m)
    std::printf("%-22s %12.3f %14.3f\n", methods[m].name, ns[m] / 1000, ns[m] / ns[1]);

  const double automaton = ns[0] / 1000;
  bench::printBenchLine("tagging per reply", bench::figure(automaton, "us"), "plain find loop",
                        bench::figure(ns[1] / 1000, "us"), ns[0] / ns[1], "<= 0.5 us",
                        bench::verdict(automaton <= 0.5));
  return 0;
}
