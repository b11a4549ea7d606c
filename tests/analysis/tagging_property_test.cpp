// Tagging against the plain reference (each text on its own with find()): the
// whole result, word hits included, on random replies, on every entry at
// the edges of words and replies, and on odd and even numbers of negations.

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/plain_tagging.h"
#include "analysis/random_replies.h"
#include "analysis/tag_summary.h"
#include "analysis/tagging.h"
#include "analysis/word_list_data.h"

namespace ponder {
namespace {

std::string describe(const TagResult& t) {
  std::ostringstream out;
  out << testing::tagSummary(t) << " | hits";
  for (const WordHit& hit : t.wordHits)
    out << " " << static_cast<int>(hit.list) << ":" << hit.index << "\"" << hit.entry << "\"";
  return out.str();
}

class TaggingPropertyTest : public ::testing::Test {
 protected:
  // Tags `typed` both ways, each starting from what the last reply left.
  void expectAsPlain(const std::string& typed) {
    ReplyRecord reply;
    setReply(reply, typed);
    TagResult plain = last;
    testing::plainTagReply(reply, plain);
    tagReply(reply, last);
    EXPECT_EQ(describe(last), describe(plain)) << "\"" << typed << "\"";
    // The hits point into the lists searched, as the plain ones do.
    for (std::size_t i = 0; i < last.wordHits.size() && i < plain.wordHits.size(); ++i)
      EXPECT_EQ(last.wordHits[i].entry.data(), plain.wordHits[i].entry.data()) << typed;
    last = plain;
  }
  TagResult last;
};

TEST_F(TaggingPropertyTest, RandomRepliesTagAsThePlainWay) {
  testing::RandomReplies replies;
  for (int round = 0; round < 4000; ++round) expectAsPlain(replies.next(round));
}

// Each entry and phrase where its blanks matter: alone, first, last, glued to
// letters on either side, before punctuation and between other words. A
// word-start entry (" ABSOL") needs a blank or the reply's start before it, a
// word-end entry ("GLOW ") a blank or the reply's end after it, a whole word
// both; a phrase searched without the added blanks never starts the reply.
TEST_F(TaggingPropertyTest, EveryEntryAtTheEdgesOfWordsAndReplies) {
  std::vector<std::string> texts;
  for (const auto& list : word_data::kBuiltIn) texts.insert(texts.end(), list.begin(), list.end());
  for (const TagPhrase& phrase : kTagPhrases) texts.emplace_back(phrase.text);
  texts.emplace_back(kEgoText);
  texts.emplace_back(kFeelLike);
  for (const std::string& text : texts) {
    const std::size_t lead = text.front() == ' ';
    const std::string bare = text.substr(lead, text.size() - lead - (text.back() == ' '));
    for (const std::string& typed :
         {bare, "so " + bare, bare + " now", "X" + bare, bare + "S", "X" + bare + "S", bare + ",",
          "(" + bare + ") ", "we " + bare + " then", text + text})
      expectAsPlain(lowerCase(typed));
  }
}

// One to six distinct negations, some twice, in any order: odd numbers tag
// "NEG-", even ones cancel, and the highest-numbered one is recorded.
TEST_F(TaggingPropertyTest, OddAndEvenNumbersOfNegations) {
  std::mt19937 random(99);
  std::vector<std::string> negations;
  for (int i = 1; i <= wordListSize(WordList::Negation); ++i)
    negations.emplace_back(wordEntry(WordList::Negation, i));
  for (int round = 0; round < 600; ++round) {
    std::shuffle(negations.begin(), negations.end(), random);
    const int distinct = round % 7;
    std::string typed = "well";
    for (int i = 0; i < distinct; ++i) {
      typed += " " + negations[static_cast<std::size_t>(i)] + " ";
      if (round % 3 == 0) typed += negations[0] + " ";
    }
    expectAsPlain(typed);
    ReplyRecord reply;
    setReply(reply, typed);
    int found = 0;
    for (std::string_view entry : wordListEntries(WordList::Negation))
      found += find(reply.paddedUpper, entry) > 0;
    EXPECT_EQ(last.negCount, found % 2 == 1 ? found : 0) << typed;
    EXPECT_EQ(find(last.tagString, "NEG") > 0, found % 2 == 1) << typed;
  }
}

}  // namespace
}  // namespace ponder
