// The question banks, the shared question order and the sources walking it.

#include <gtest/gtest.h>

#include <array>
#include <set>

#include "selection/families.h"
#include "selection_fixture.h"

namespace ponder {
namespace {

// Fills entries 1 to 28 with four copies of one permutation, so that results can be worked out by
// hand: entry 1 is 3, entry 2 is 1, entry 4 is 2 and entry 28 is 5. Entry 0 is left as
// constructed.
QuestionRotation fixedRotation() {
  QuestionRotation rotation;
  const int permutation[7] = {3, 1, 7, 2, 6, 4, 5};
  for (int j = 1; j <= 28; ++j)
    rotation.questionOrder[static_cast<std::size_t>(j)] = permutation[(j - 1) % 7];
  return rotation;
}

// Returns a reference, so tests can set a position through it as well as read it.
int& positionOf(QuestionRotation& rotation, Source source) {
  return rotation.bankPosition[static_cast<std::size_t>(source)];
}

TEST(QuestionBanks, TextsKeepTheirBlanksExactly) {
  struct Case {
    Source source;
    int number;
    std::string_view text;
  };
  const Case cases[] = {
      {Source::QUE, 1, "A very good question. "},
      {Source::FEB, 6, "Really? "},
      {Source::PEJ, 6, "Really? "},
      {Source::RES, 5, "So many perceptions...   what matters most?"},
      {Source::FE2, 7, "How beautifully put!   You could certainly say more on this."},
      {Source::EXC, 3, "This matters very much for you.  But what matters most?"},
      {Source::UnusualWord, 5, "Well.  And now what?"},
      {Source::OnlyAProgram, 1, "YOU exist.  But this is only a program."},
      {Source::OnlyAProgram, 7, "This program is not a person.  Use 'One' instead of 'You'."},
      {Source::GEH, 1, "Yes?"},
      {Source::GEH, 2, "Yes?"},
      {Source::GEH, 7, "Go on ...?"},
      {Source::GEO, 7, "What problem is hiding in this?"},
      {Source::FEF, 1, "How would you like to feel?"},
      {Source::FUT, 5, "And you will be ... ?"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(bankText(c.source, c.number), c.text)
        << static_cast<int>(c.source) << " " << c.number;
}

// PEJ is left out because it reads FEB's bank; the other 20 sources with 7 texts each make 140.
// The set merges equal texts, so it is distinct texts with a trailing blank that are compared.
TEST(QuestionBanks, OnlyTwoTextsEndWithABlankAndNoTextStartsWithOne) {
  std::set<std::string_view> trailing;
  int texts = 0;
  for (int s = 0; s < kSourceCount; ++s) {
    if (static_cast<Source>(s) == Source::PEJ) continue;
    for (int n = 1; n <= 7; ++n) {
      std::string_view text = bankText(static_cast<Source>(s), n);
      ++texts;
      ASSERT_FALSE(text.empty());
      EXPECT_NE(text.front(), ' ');
      if (text.back() == ' ') trailing.insert(text);
    }
  }
  EXPECT_EQ(texts, 140);
  EXPECT_EQ(trailing, (std::set<std::string_view>{"A very good question. ", "Really? "}));
}

// The position moves before the text is read. 27 becomes 28, whose entry 5 picks GEC's text 5; 28
// goes back to 1, not 0, whose entry 3 picks text 3; then entry 2 picks text 1.
TEST(NextQuestion, WrapsFrom28To1) {
  QuestionRotation rotation = fixedRotation();
  positionOf(rotation, Source::GEC) = 27;
  EXPECT_EQ(nextQuestion(rotation, Source::GEC), "What causes it to be this way?");
  EXPECT_EQ(positionOf(rotation, Source::GEC), 28);
  EXPECT_EQ(nextQuestion(rotation, Source::GEC), "How does this come about?");
  EXPECT_EQ(positionOf(rotation, Source::GEC), 1);
  EXPECT_EQ(nextQuestion(rotation, Source::GEC), "Why is that?");
  EXPECT_EQ(positionOf(rotation, Source::GEC), 2);
}

// From 0 the step leads to entry 1, which holds 3. initQuestionRotation gives FE2 this start; the
// other sources start at 1 or later and so first read entry 2 or later.
TEST(NextQuestion, FE2StartsAtTheFirstEntry) {
  QuestionRotation rotation = fixedRotation();
  positionOf(rotation, Source::FE2) = 0;
  EXPECT_EQ(nextQuestion(rotation, Source::FE2), bankText(Source::FE2, 3));
}

TEST(NextQuestion, SevenCallsGiveTheWholeBankInCycleOrder) {
  for (int s = 0; s < kSourceCount; ++s) {
    const auto source = static_cast<Source>(s);
    // Starts from 22 on make the seven steps cross the wrap: from 22 they read entries 23 to 28
    // and then 1. As 28 is a multiple of 7, the permutation joins up there and no number is
    // skipped or repeated.
    for (int start : {0, 5, 22, 26, 27, 28}) {
      QuestionRotation rotation = fixedRotation();
      positionOf(rotation, source) = start;
      // A multiset, because GEH's texts 1 and 2 are both "Yes?"; a set would not notice one of
      // them missing.
      std::multiset<std::string> seen;
      std::multiset<std::string> bank;
      for (int n = 1; n <= 7; ++n) {
        seen.insert(nextQuestion(rotation, source));
        bank.insert(std::string(bankText(source, n)));
      }
      EXPECT_EQ(seen, bank) << s << " from " << start;
      EXPECT_GE(positionOf(rotation, source), 1);
      EXPECT_LE(positionOf(rotation, source), 28);
    }
  }
}

// PEJ steps from 3 to 4, whose entry is 2, and gets FEB's text 2 while FEB's own position stays 0.
// FEB then steps to entry 1 and gets text 3, with PEJ still at 4: the texts are shared, the
// positions are not.
TEST(NextQuestion, PEJAndFEBWalkTheSameBankApart) {
  QuestionRotation rotation = fixedRotation();
  positionOf(rotation, Source::FEB) = 0;
  positionOf(rotation, Source::PEJ) = 3;
  EXPECT_EQ(nextQuestion(rotation, Source::PEJ), bankText(Source::FEB, 2));
  EXPECT_EQ(positionOf(rotation, Source::FEB), 0);
  EXPECT_EQ(nextQuestion(rotation, Source::FEB), bankText(Source::FEB, 3));
  EXPECT_EQ(positionOf(rotation, Source::PEJ), 4);
}

// The draws are a contract: the order's candidates first, rejected ones
// included, then one starting position per source in the order of Source,
// FE2 skipped. A seeded conversation depends on every one of them.
TEST(InitQuestionRotation, GivesTheOrderAndPositionsOfItsSeed) {
  struct Case {
    std::uint32_t seed;
    std::array<int, 7> order;
    std::array<int, kSourceCount> positions;
    // Seven candidates are accepted, so 9 means two were rejected and 12 means five.
    int draws;  // the candidates of the order, then twenty positions
  } cases[] = {
      {1987,
       {2, 7, 1, 3, 5, 6, 4},
       {2, 2, 16, 7, 23, 10, 27, 14, 2, 5, 19, 11, 26, 11, 0, 15, 8, 27, 20, 20, 14},
       9 + 20},
      {42,
       {3, 6, 7, 2, 5, 4, 1},
       {2, 13, 24, 10, 17, 4, 20, 18, 1, 2, 27, 20, 23, 26, 0, 6, 1, 5, 27, 5, 17},
       12 + 20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.seed);
    Random random;
    random.seed(c.seed);
    QuestionRotation rotation;
    initQuestionRotation(rotation, random);
    for (int j = 1; j <= 28; ++j)
      EXPECT_EQ(rotation.questionOrder[static_cast<std::size_t>(j)],
                c.order[static_cast<std::size_t>((j - 1) % 7)]);
    EXPECT_EQ(rotation.bankPosition, c.positions);
    // A second generator with the same seed skips the expected number of draws; its next value
    // must then equal the next one from the generator that did the work.
    Random replay;
    replay.seed(c.seed);
    for (int i = 0; i < c.draws; ++i) replay.next();
    EXPECT_EQ(replay.next(), random.next()) << "no draw more or less than these";
  }
}

// With 27 as the highest start, the first step reaches entry 28 at most and needs no wrap.
TEST(InitQuestionRotation, GivesAPermutationAndPositionsWithin1To27) {
  for (std::uint32_t seed = 1; seed <= 300; ++seed) {
    Random random;
    random.seed(seed);
    QuestionRotation rotation;
    initQuestionRotation(rotation, random);
    // Entries 1 to 7: seven values that make up a set of seven can hold no duplicate.
    std::set<int> first(rotation.questionOrder.begin() + 1, rotation.questionOrder.begin() + 8);
    ASSERT_EQ(first, (std::set<int>{1, 2, 3, 4, 5, 6, 7})) << seed;
    for (int s = 0; s < kSourceCount; ++s) {
      const int p = rotation.bankPosition[static_cast<std::size_t>(s)];
      if (static_cast<Source>(s) == Source::FE2) {
        ASSERT_EQ(p, 0);
      } else {
        ASSERT_GE(p, 1);
        ASSERT_LE(p, 27);
      }
    }
  }
}

}  // namespace
}  // namespace ponder
