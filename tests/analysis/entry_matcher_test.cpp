// The one-pass entry matcher against find() of each text on its own.

#include "analysis/entry_matcher.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "analysis/random_replies.h"
#include "analysis/reply.h"

namespace ponder {
namespace {

// What find() tells of every text, written out so that a difference shows
// which text it concerns.
std::string plainMatches(const ReplyRecord& reply) {
  // matched() has to write the same pieces in the same order, because the tests compare the two
  // strings whole.
  std::ostringstream out;
  int lastNeg = 0;
  int negAt = 0;
  for (int list = 0; list < kWordListCount; ++list) {
    const auto which = static_cast<WordList>(list);
    int count = 0;
    for (int i = 1; i <= wordListSize(which); ++i) {
      const int at = find(reply.paddedUpper, wordEntry(which, i));
      if (at == 0) continue;
      ++count;
      out << list << ":" << i << " ";
      if (which == WordList::Negation) {
        // A later hit overwrites an earlier one, so the highest-numbered entry wins wherever it
        // stands: in "nothing nobody nowhere never" that is NOWHERE, entry 14 at position 17, not
        // NEVER, entry 8.
        lastNeg = i;
        negAt = at;
      }
    }
    out << "| count " << count << "\n";
  }
  out << "last negation " << lastNeg << " at " << negAt << "\n";
  // Indexed by the value of PhraseTag; the output below lines up with matched() only while Past,
  // Future and Uncertain are 0, 1 and 2.
  bool phrases[kPhraseTagCount] = {};
  for (const TagPhrase& phrase : kTagPhrases) {
    // A phrase searched in the unpadded text cannot use the added blanks: " POSSIBLY" is missed in
    // "possibly not" but found in "that is possibly so".
    const std::string& text =
        phrase.searchedIn == SearchedText::ReplyUpper ? reply.replyUpper : reply.paddedUpper;
    if (find(text, phrase.text) > 0) phrases[static_cast<int>(phrase.tag)] = true;
  }
  out << "phrases " << phrases[0] << phrases[1] << phrases[2] << " ego "
      << (find(reply.paddedUpper, kEgoText) > 0) << " feel like "
      << find(reply.paddedUpper, kFeelLike) << "\n";
  return out.str();
}

// The same from the matcher, entries listed by has() and by forEachFound().
std::string matched(const ReplyRecord& reply) {
  const EntryMatches m = matchEntries(reply.paddedUpper);
  std::ostringstream out;
  std::vector<std::pair<int, int>> visited;
  // The visits are collected first and then checked one by one against has() below, so both ways
  // of listing must agree on the entries and on their order.
  for (int list = 0; list < kWordListCount; ++list)
    m.forEachFound(static_cast<WordList>(list),
                   [&](int index) { visited.emplace_back(list, index); });
  std::size_t next = 0;
  for (int list = 0; list < kWordListCount; ++list) {
    const auto which = static_cast<WordList>(list);
    for (int i = 1; i <= wordListSize(which); ++i) {
      if (!m.has(which, i)) continue;
      out << list << ":" << i << " ";
      EXPECT_LT(next, visited.size());
      // EXPECT_LT lets the test go on after a failure, so this guard keeps the read inside the
      // vector.
      if (next < visited.size()) {
        EXPECT_EQ(visited[next++], std::make_pair(list, i));
      }
    }
    out << "| count " << m.count(which) << "\n";
  }
  // Visits left over here mean that forEachFound() reported more entries than has() confirmed.
  EXPECT_EQ(next, visited.size());
  out << "last negation " << m.lastNegIndex << " at " << m.negPosition << "\n";
  out << "phrases " << m.phrase(PhraseTag::Past) << m.phrase(PhraseTag::Future)
      << m.phrase(PhraseTag::Uncertain) << " ego " << m.ego << " feel like " << m.feelLikePosition
      << "\n";
  return out.str();
}

class EntryMatcherTest : public ::testing::Test {
 protected:
  EntryMatcherTest() = default;

  void expectAsFind(const std::string& typed) {
    ReplyRecord reply;
    setReply(reply, typed);
    EXPECT_EQ(matched(reply), plainMatches(reply)) << "\"" << typed << "\"";
  }
};

// Entries at the edges of the reply and of its words, the phrases searched
// without the added blanks, entries that overlap or stand inside each other.
TEST_F(EntryMatcherTest, EdgesOfRepliesAndWordsAsFindSeesThem) {
  const std::string replies[] = {
      "absolutely",
      "an absolute",
      "(absolutely)",
      "aglow",
      "aglow,",
      "glowing glow",
      "a boon",
      "boon",
      "a boon, truly",
      "boons",
      "revive",
      "viva",
      "possibly",
      "that is possibly so",
      "be possible",
      "maybe",
      "xmaybex",
      "feasible",
      "it's feasible",
      "used to be",
      "refused to be ",
      "I",
      "hi",
      "hi!",
      "feel like",
      "we feel like",
      "feelfeel like like",
      "not",
      "not.",
      "not not",
      "can't won't",
      "nobody nothing",
      "nothing nobody nowhere never",
      "no chance no way",
      "don't know",
      "terrible",
      "a fierce awful idiot",
      " ",
      "  ",
      "'",
      "i'",
      "\x84\x94",
      std::string(300, 'A') + " NOT",
  };
  for (const std::string& typed : replies) expectAsFind(typed);
}

TEST_F(EntryMatcherTest, RandomRepliesAsFindSeesThem) {
  testing::RandomReplies replies;
  // The round number steers next(): every 100th reply is 300 characters long, every 10th may draw
  // single bytes of any value, and every 3rd is put in lower case.
  for (int round = 0; round < 5000; ++round) expectAsFind(replies.next(round));
}

TEST_F(EntryMatcherTest, AnEntryCountsOnceAndKeepsItsFirstPosition) {
  // Positions are 1-based. The first " NOT " starts at the second blank, position 2, and shares
  // its closing blank with the second one; the first FEEL LIKE starts at 11.
  const EntryMatches m = matchEntries("  NOT NOT FEEL LIKE FEEL LIKE ");
  EXPECT_EQ(m.count(WordList::Negation), 1);
  EXPECT_EQ(m.negPosition, 2);
  EXPECT_EQ(m.feelLikePosition, 11);
}

}  // namespace
}  // namespace ponder
