#pragma once
// Shared helpers for the selection tests: a reply record, the negation list,
// a generator made to give chosen draws, and a state whose rotation hands out
// text 1, 2, 3 ... of every bank in turn.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "analysis/reply.h"
#include "analysis/tagging.h"
#include "analysis/word_lists.h"
#include "platform/random.h"
#include "selection/cascade.h"
#include "selection/families.h"
#include "selection/waits.h"

namespace ponder::fixture {

inline ReplyRecord replyOf(std::string typed) {
  ReplyRecord record;
  setReply(record, std::move(typed));
  return record;
}

// One draw as the code makes it: the whole part of factor x random, and
// whether that is 1.
struct Draw {
  double factor;
  bool isOne;
};

// A generator whose next draws come out as `draws` ask.
inline Random randomGiving(const std::vector<Draw>& draws) {
  for (std::uint32_t seed = 1;; ++seed) {
    Random probe;
    probe.seed(seed);
    bool fits = true;
    for (const Draw& draw : draws)
      fits = fits && (std::floor(draw.factor * probe.next()) == 1.0) == draw.isOne;
    if (fits) {
      Random random;
      random.seed(seed);
      return random;
    }
  }
}

// How many values a generator that was `start` has given to become `now`.
inline int drawsTaken(const Random& start, const Random& now) {
  for (int n = 0; n < 16; ++n) {
    Random a = start;
    for (int i = 0; i < n; ++i) a.next();
    Random b = now;
    bool same = true;
    for (int i = 0; i < 4; ++i) same = same && a.next() == b.next();
    if (same) return n;
  }
  return -1;
}

// Waits all released, questionOrder 1..7 repeated and every position 0, so
// each source's next question is its text 1, then 2, and so on.
struct SelectionFixture : ::testing::Test {
  SelectionState state;
  Random random;
  std::string response;

  SelectionFixture() {
    initFamilyWaits(state.waits);
    state.waits.waitCount.fill(0);
    for (int j = 1; j <= 28; ++j)
      state.rotation.questionOrder[static_cast<std::size_t>(j)] = (j - 1) % 7 + 1;
    state.rotation.bankPosition.fill(0);
  }

  int& position(Source source) {
    return state.rotation.bankPosition[static_cast<std::size_t>(source)];
  }

  // One answered turn as the cycle runs it.
  std::string answer(const std::string& typed, const TagResult& tags) {
    response = selectResponse(state, replyOf(typed), tags, random);
    turnBookkeeping(state.waits);
    return response;
  }
};

}  // namespace ponder::fixture
