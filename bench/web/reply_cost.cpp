// The cost of one reply (screened, or tagged and selected: the whole answer of
// a counted turn) on a mix of ordinary replies, built twice from this one file: natively and as
// WebAssembly for the browser, so the web benchmark can set the two side by
// side. Prints "reply_cost_ns N": nanoseconds per reply, the best of five runs.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "analysis/reply.h"
#include "analysis/word_lists.h"
#include "selection/cascade.h"

namespace {

const char* const kReplies[] = {
    "Lately I have been thinking about my old school friends.",
    "Perhaps I will move to the coast next year?",
    "It was awful!",
    "no",
    "My brother says I never listen to anyone",
    "such a bright and cheerful morning",
    "I feel calm, almost content",
    "nobody ever calls me back",
    "There is a long road ahead of us, and I am not sure where it leads or why we took it.",
    "we might try again",
    "that fool at the bank",
    "I am tired of this dreary weather",
    "I guess so",
    "not now",
    "the garden needs work",
    "hi",
};

}  // namespace

int main() {
  using Clock = std::chrono::steady_clock;
  ponder::SelectionState state;
  ponder::initFamilyWaits(state.waits);
  ponder::Random random;
  random.seed(1987);
  ponder::initQuestionRotation(state.rotation, random);
  std::vector<ponder::ReplyRecord> replies;
  for (const char* typed : kReplies) {
    ponder::ReplyRecord record;
    ponder::setReply(record, typed);
    replies.push_back(record);
  }
  std::size_t checksum = 0;

  // The clock is read once every 64 rounds of the replies: in the browser a
  // reading is a call out to the page, which would otherwise be measured too.
  auto rounds = [&](double seconds) {
    long count = 0;
    auto start = Clock::now();
    double elapsed = 0;
    while (elapsed < seconds) {
      for (int round = 0; round < 64; ++round) {
        for (const ponder::ReplyRecord& reply : replies) {
          checksum += ponder::answerReply(state, reply, random).response.size();
          ++count;
        }
      }
      elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    }
    return elapsed * 1e9 / static_cast<double>(count);
  };
  // A first second untimed, so that the browser has compiled the hot code
  // with its optimizing tier before the timed runs begin.
  rounds(1.0);
  double best = 1e300;
  // At least 0.2 s a run: the browser's clock may be coarse.
  for (int run = 0; run < 5; ++run) best = std::min(best, rounds(0.2));
  std::printf("reply_cost_ns %.1f\n", best);
  std::printf("checksum %zu\n", checksum);
  return 0;
}
