// Time per reply of tagging plus selection, over a mix of ordinary replies.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "analysis/reply.h"
#include "analysis/tagging.h"
#include "analysis/word_lists.h"
#include "selection/cascade.h"

namespace ponder {
namespace {

// Word lists, waits and rotation as start-up leaves them, with a fixed seed.
struct Selection {
  WordLists words;
  SelectionState state;
  Random random;
  Selection() {
    loadWordLists(words);
    initFamilyWaits(state.waits);
    // Seeding comes before initQuestionRotation, which is handed the generator, so that runs start
    // from the same rotation.
    random.seed(1987);
    initQuestionRotation(state.rotation, random);
  }
};

const std::vector<std::string> kReplies = {
    "I am feeling rather lost today.",
    "Maybe tomorrow will be better?",
    "It was terrible!",
    "I don't know",
    "my friends think I am strange",
    "what a lovely, wonderful garden",
    "I feel happy and calm",
    "nothing matters and nobody cares",
    "The weather has been grey for weeks and the rain keeps falling on the roof.",
    "we used to be close",
    "that idiot at work",
    "I hate this stupid rain",
    "I think so",
    "Never again",
    "the house is quiet now",
    "hello",
};

// Times answerReply as a whole. The selection state and the generator carry over from one
// iteration to the next, as in a long conversation, and are not reset when the replies start
// again.
void TagAndSelect(benchmark::State& bench) {
  Selection selection;
  // Binds by position, so the names must follow the order in which Selection declares its members.
  auto& [words, state, random] = selection;
  std::vector<ReplyRecord> replies;
  for (const std::string& typed : kReplies) {
    ReplyRecord record;
    setReply(record, typed);
    replies.push_back(record);
  }
  std::size_t next = 0;
  for (auto _ : bench) {
    const ReplyRecord& reply = replies[next];
    // Wraps at the end: with 16 replies, index 15 is followed by 16 % 16 = 0.
    next = (next + 1) % replies.size();
    Answer answer = answerReply(state, reply, words, random);
    benchmark::DoNotOptimize(answer.response.data());
  }
  // One iteration answers one reply, so the item rate reads as replies per second.
  bench.SetItemsProcessed(static_cast<std::int64_t>(bench.iterations()));
  bench.SetLabel("time per reply");
}
BENCHMARK(TagAndSelect)->Unit(benchmark::kMicrosecond);

// Selection alone, from tags already made.
void SelectOnly(benchmark::State& bench) {
  Selection selection;
  auto& [words, state, random] = selection;
  std::vector<ReplyRecord> replies;
  std::vector<TagResult> tagged;
  for (const std::string& typed : kReplies) {
    ReplyRecord record;
    setReply(record, typed);
    TagResult tags;
    // Tagging is done here, ahead of the timed loop; replies[i] and tagged[i] must stay a pair,
    // since selection is given both.
    tagReply(record, words, tags);
    replies.push_back(record);
    tagged.push_back(tags);
  }
  std::string response;
  std::size_t next = 0;
  for (auto _ : bench) {
    response = selectResponse(state, replies[next], tagged[next], words, random);
    // Selection is called directly here rather than through answerReply, so the upkeep of the
    // waits is a separate call after each response, and its cost is part of the measured time.
    turnBookkeeping(state.waits);
    next = (next + 1) % replies.size();
    benchmark::DoNotOptimize(response.data());
  }
}
BENCHMARK(SelectOnly)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace ponder

BENCHMARK_MAIN();
