// Answers made from the user's own words: the negation echo and the
// self-reflection.

#include "selection/reflections.h"

#include <gtest/gtest.h>

#include <random>

#include "selection_fixture.h"

namespace ponder {
namespace {

using fixture::randomGiving;
using fixture::replyOf;

struct EchoCase {
  std::string reply;
  // Position in the negation list of the word to cut at: 12 finds "not", 2 "can't", 8 "never" and
  // 17 "no". The rows depend on the order of that list, so inserting a word there shifts these
  // numbers.
  int lastNegIndex;
  std::string response;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of its
// type; a failure then shows the reply instead of the struct's bytes.
void PrintTo(const EchoCase& c, std::ostream* os) {
  *os << '"' << c.reply << '"';
}

class Echo : public ::testing::TestWithParam<EchoCase> {};

// The tags are built by hand, without running the tagger. For "it is no way!?!" with index 17 the
// tail is "no way!?!"; the end marks go, the first letter is raised and one question mark is
// added, giving "No way?".
TEST_P(Echo, TailFromTheNegationWordAsAQuestion) {
  const EchoCase& c = GetParam();
  EXPECT_EQ(echoNegation(replyOf(c.reply), {.tagString = "NEG-", .lastNegIndex = c.lastNegIndex}),
            c.response);
}

// The first match counts: "that is nothing. nothing at all" is cut at the earlier word, and the
// full stop inside the tail stays. A reply made up of end marks, "?!", still gives "?".
INSTANTIATE_TEST_SUITE_P(
    Examples, Echo,
    ::testing::Values(
        EchoCase{"it is not so", 12, "Not so?"},
        // No blank before NOT in the reply itself: the whole reply is used.
        EchoCase{"Not now!", 12, "Not now?"}, EchoCase{"I can't go...", 2, "Can't go?"},
        // The word ends with a blank and ends the reply: not found either.
        EchoCase{"there are none", 10, "There are none?"},
        // The tail keeps its case; only its first character is raised.
        EchoCase{"you never Know.", 8, "Never Know?"}, EchoCase{"you NEVER know", 8, "NEVER know?"},
        EchoCase{"Nobody?!", 9, "Nobody?"}, EchoCase{"it is no way!?!", 17, "No way?"},
        EchoCase{"that is nothing. nothing at all", 13, "Nothing. nothing at all?"},
        EchoCase{"?!", 12, "?"},
        // Only one leading blank goes.
        EchoCase{"it is   not  so", 12, "Not  so?"},
        // An index outside the list echoes the whole reply.
        EchoCase{"no idea", 0, "No idea?"}));

struct ReflectCase {
  std::string reply;
  // Passed by reference, so the call reads the form used last and stores the one it picks now.
  ReflectionForm formBefore;
  std::string response;
  ReflectionForm formAfter;
};

void PrintTo(const ReflectCase& c, std::ostream* os) {
  *os << '"' << c.reply << '"';
}

class Reflect : public ::testing::TestWithParam<ReflectCase> {};

// In these rows an appended answer needs a reply ending in a full stop or exclamation mark with no
// earlier full stop, a short enough reflection and a previous form other than Append; the rest
// become a question. Neither way may take a random draw, since an extra one would shift the later
// choices of a seeded conversation.
TEST_P(Reflect, SwapsThenAppendsOrInquires) {
  const ReflectCase& c = GetParam();
  ReflectionForm form = c.formBefore;
  Random random;
  const Random before = random;
  EXPECT_EQ(reflectSelf(replyOf(c.reply), form, random), c.response);
  EXPECT_EQ(form, c.formAfter);
  EXPECT_EQ(fixture::drawsTaken(before, random), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Examples, Reflect,
    ::testing::Values(
        ReflectCase{"I am happy.", ReflectionForm::None, "You say that you are happy.   Why?",
                    ReflectionForm::Append},
        ReflectCase{"I am happy.", ReflectionForm::Inquire, "You say that you are happy.   Why?",
                    ReflectionForm::Append},
        // Never twice in a row.
        ReflectCase{"I am happy.", ReflectionForm::Append, "How are you happy?",
                    ReflectionForm::Inquire},
        ReflectCase{"I AM HAPPY.", ReflectionForm::None, "You say that you are happy.   Why?",
                    ReflectionForm::Append},
        ReflectCase{"I think so", ReflectionForm::None, "What makes you think so?",
                    ReflectionForm::Inquire},
        ReflectCase{"I don't know", ReflectionForm::None, "Why do youn't know?",
                    ReflectionForm::Inquire},
        // Mixed case needs a blank after MYSELF; capitals do not.
        ReflectCase{"I hurt myself.", ReflectionForm::None, "You say that you hurt myself.   Why?",
                    ReflectionForm::Append},
        ReflectCase{"I HURT MYSELF.", ReflectionForm::None,
                    "You say that you hurt yourself.   Why?", ReflectionForm::Append},
        ReflectCase{"I hurt myself and mine.", ReflectionForm::None,
                    "You say that you hurt yourself and mine.   Why?", ReflectionForm::Append},
        ReflectCase{"I'm sure I am right!", ReflectionForm::None,
                    "You say that you are sure you are right!   Why?", ReflectionForm::Append},
        ReflectCase{"I am here!", ReflectionForm::Append, "How are you here?",
                    ReflectionForm::Inquire},
        ReflectCase{"I am here. I am there.", ReflectionForm::None,
                    "How are you here. you are there?", ReflectionForm::Inquire},
        // The rest after an opener keeps the reply's own case.
        ReflectCase{"I CAN SWIM.", ReflectionForm::Append, "How can you SWIM?",
                    ReflectionForm::Inquire},
        ReflectCase{"I have my own mind", ReflectionForm::None, "Why do you have your own mind?",
                    ReflectionForm::Inquire},
        ReflectCase{"I wish I knew,", ReflectionForm::None, "Why do you wish you knew?",
                    ReflectionForm::Inquire},
        ReflectCase{"I want to give it to me", ReflectionForm::None,
                    "Why do you want to give it to you?", ReflectionForm::Inquire},
        ReflectCase{"I know it is mine", ReflectionForm::None, "How do you know it is yours?",
                    ReflectionForm::Inquire},
        // Mid-reply, the blank after a swapped word stays.
        ReflectCase{"I told me so.", ReflectionForm::None, "You say that you told you so.   Why?",
                    ReflectionForm::Append},
        ReflectCase{"I KNOW IT IS MINE TOO.", ReflectionForm::None,
                    "You say that you know it is yours too.   Why?", ReflectionForm::Append},
        ReflectCase{"I do", ReflectionForm::None, "Why do you?", ReflectionForm::Inquire},
        // Every I in a row is swapped, one per pass.
        ReflectCase{"I I I am so.", ReflectionForm::None, "You say that you you you are so.   Why?",
                    ReflectionForm::Append},
        // A reflection of 52 characters may be appended; 53 may not.
        ReflectCase{"I am going to walk along the river for a big day.", ReflectionForm::None,
                    "You say that you are going to walk along the river for a big day.   Why?",
                    ReflectionForm::Append},
        ReflectCase{"I am going to walk along the river for a long day.", ReflectionForm::None,
                    "How are you going to walk along the river for a long day?",
                    ReflectionForm::Inquire}));

// No opener: one of three fixed questions, with one draw or two.
struct FixedCase {
  std::string reply;
  // Outcomes asked of the generator, in order. For a value r, {4, true} means floor(4r) is 1, so r
  // lies from 0.25 up to 0.5; {3, true} puts r from 1/3 up to 2/3.
  std::vector<fixture::Draw> draws;
  std::string response;
  int drawsTaken;
};

void PrintTo(const FixedCase& c, std::ostream* os) {
  *os << '"' << c.reply << '"';
}

class FixedQuestion : public ::testing::TestWithParam<FixedCase> {};

// Starting from Append rules out the appended form, so replies ending in a full stop also reach
// the fixed questions. A first draw that gives 1 picks "How do you fit in to all this?"; otherwise
// a second that gives 1 picks "Where do you see yourself in this?", and two misses leave "You do
// say?".
TEST_P(FixedQuestion, ChosenByTheDraws) {
  const FixedCase& c = GetParam();
  ReflectionForm form = ReflectionForm::Append;
  // The search through seeds has no limit, so a row must ask for outcomes the generator can really
  // give.
  Random random = randomGiving(c.draws);
  const Random before = random;
  EXPECT_EQ(reflectSelf(replyOf(c.reply), form, random), c.response);
  EXPECT_EQ(form, ReflectionForm::Inquire);
  EXPECT_EQ(fixture::drawsTaken(before, random), c.drawsTaken);
}

INSTANTIATE_TEST_SUITE_P(
    Draws, FixedQuestion,
    ::testing::Values(
        FixedCase{"I", {{4, true}}, "How do you fit in to all this?", 1},
        FixedCase{"I", {{4, false}, {3, true}}, "Where do you see yourself in this?", 2},
        FixedCase{"I", {{4, false}, {3, false}}, "You do say?", 2},
        // A lower-case i is not swapped, nor a capitalised My.
        FixedCase{"i am fine.", {{4, true}}, "How do you fit in to all this?", 1},
        FixedCase{"My dog likes me.", {{4, false}, {3, false}}, "You do say?", 2},
        FixedCase{
            "MY CAT BIT ME", {{4, false}, {3, true}}, "Where do you see yourself in this?", 2}));

TEST(Reflect, ALoneCapitalIBecomesYouAndNeedsAFixedQuestion) {
  ReflectionForm form = ReflectionForm::None;
  Random random = randomGiving({{4, false}, {3, false}});
  EXPECT_EQ(reflectSelf(replyOf("I"), form, random), "You do say?");
}

// Generated replies crowded with first-person words: the swap loop ends and
// every answer is a non-empty question.
TEST(ReflectionProperty, AlwaysEndsWithAQuestion) {
  // Words the swaps act on, near misses such as "Am" and "Me", end marks and double blanks, to be
  // joined in many orders.
  const char* pieces[] = {"I",  "i",   "I'm",  "I'M",   "am",     "AM",     "me",      "ME",
                          "my", "MY",  "mine", "MINE",  "myself", "MYSELF", "MYSELF.", "you",
                          "do", "NOT", "not",  "can't", ".",      "!",      "?",       "...",
                          "  ", "x",   "Am",   "Me",    "YOU",    "have",   "think",   "!?"};
  // The standard fixes the values of mt19937, and they are used by remainder, not through a
  // distribution, whose results vary between libraries; the same replies therefore come up on each
  // platform.
  std::mt19937 gen(12345);
  Random random;
  // Kept across the rounds, so each reflection starts from the form the round before left.
  ReflectionForm form = ReflectionForm::None;
  for (int n = 0; n < 20000; ++n) {
    std::string typed;
    const int count = static_cast<int>(gen() % 20) + 1;
    for (int i = 0; i < count; ++i) {
      std::string piece = pieces[gen() % std::size(pieces)];
      // About one piece in four is replaced by a single printable ASCII character, codes 32 to
      // 126.
      if (gen() % 4 == 0) piece = std::string(1, static_cast<char>(32 + gen() % 95));
      std::string next = typed;
      if (!next.empty() && gen() % 5 != 0) next += ' ';
      next += piece;
      // The piece is tried on a copy first, so a reply that would pass 76 characters keeps the
      // pieces that fitted.
      if (next.size() > 76) break;
      typed = next;
    }
    if (typed.empty()) typed.push_back('I');  // (not = "I": g++ 12 warns falsely there)
    const ReplyRecord reply = replyOf(typed);
    const std::string reflected = reflectSelf(reply, form, random);
    // Calling back() on an empty string is undefined, so the size is asserted first.
    ASSERT_GE(reflected.size(), 1u) << typed;
    ASSERT_EQ(reflected.back(), '?') << typed;
    // The index is drawn without looking at the reply, so words that are absent from it, and the
    // whole-reply fallback, come up as well.
    const int index = static_cast<int>(gen() % 23) + 1;
    const std::string echoed = echoNegation(reply, {.tagString = "NEG-", .lastNegIndex = index});
    ASSERT_GE(echoed.size(), 1u) << typed;
    ASSERT_EQ(echoed.back(), '?') << typed;
  }
}

}  // namespace
}  // namespace ponder
