/*
 * Keeps a fixed set of typed lines and turns them, through setReply, into the ReplyRecord values
 * that tagging takes. A benchmark calls realisticReplyRecords once before its timed loop, so this
 * preparation stays out of the measured time. The records come out in array order, one per line,
 * in a new vector that the caller owns.
 */
#pragma once
// Replies as people type them, 1 to 76 characters, short ones as often as
// long ones; the benchmarks rotate through them rather than repeat one.

#include <string>
#include <string_view>
#include <vector>

#include "analysis/reply.h"

namespace ponder::bench {

// The mix decides the average time per reply, so figures compare only between runs over the same
// lines. The longest, about the brother, has 76 characters; the tagging benchmark prints that
// range as fixed text.
inline constexpr std::string_view kRealisticReplies[] = {
    "y",
    "no",
    "hi",
    "why?",
    "maybe",
    "I don't know",
    "It was terrible!",
    "Maybe tomorrow?",
    "hello",
    "nothing",
    "I am happy.",
    "Well...",
    "So-",
    "Sooo true",
    "I think so",
    "Never again",
    "You are a machine",
    "that idiot at work",
    "It is not so",
    "I can't and I won't",
    "we used to be close",
    "the house is quiet now",
    "I hate this stupid rain",
    "I feel happy and calm",
    "I feel like a fierce dream",
    "my friends think I am strange",
    "I am feeling rather lost today.",
    "my mother never listens to me",
    "what a lovely, wonderful garden",
    "nothing matters and nobody cares",
    "the garden was lovely and bright",
    "perhaps it could be better, I am not sure",
    "I will see my sister someday, I hope",
    "What will become of us in the end of all this?",
    "My job is boring and my boss is a real jerk to everyone",
    "I was going to call him but I couldn't find the courage",
    "I feel like nobody understands what I am trying to say to them",
    "Then we sat on the bus and rode it to town for an hour or so",
    "It has been a long week and I am tired of pretending that all is well",
    "I think my brother was always the favourite one, and I could never tell them",
    "The weather has been grey for weeks and the rain keeps falling on the roof.",
    "I feel like a fierce awful idiot, never happy, poor, lost in a dark dream!!",
};

// The replies as the cycle hands them to analysis.
inline std::vector<ReplyRecord> realisticReplyRecords() {
  std::vector<ReplyRecord> records;
  for (std::string_view typed : kRealisticReplies) {
    // The reference holds only until the next emplace_back, which may move the records, so it is
    // filled within this pass.
    ReplyRecord& record = records.emplace_back();
    setReply(record, std::string(typed));
  }
  return records;
}

}  // namespace ponder::bench
