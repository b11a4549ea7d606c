// The pre-screens' answers: what each one changes and what it leaves alone.

#include <gtest/gtest.h>

#include "selection/cascade.h"
#include "selection_fixture.h"

namespace ponder {
namespace {

using fixture::replyOf;
using EmptyReply = fixture::SelectionFixture;

struct ScreenCase {
  std::string reply;
  std::optional<Source> source;  // none: the reply goes on to tagging
};

void PrintTo(const ScreenCase& c, std::ostream* os) {
  *os << '"' << c.reply << '"';
}

// SelectionFixture already derives from testing::Test, so the parameter comes from
// WithParamInterface; TestWithParam would bring in a second Test base.
class Screens : public fixture::SelectionFixture,
                public ::testing::WithParamInterface<ScreenCase> {};

// Gives the state values of its own, copies it, and builds the expected state by changing the
// copied parts just where a screen may write. A row without a source therefore demands that
// nothing changed.
TEST_P(Screens, AnswerFromOneSourceAndLeaveTheRest) {
  const ScreenCase& c = GetParam();
  state.familyCode = "PAS";
  state.contextCode = "FM";
  state.reflectionForm = ReflectionForm::Append;
  for (int w = 0; w < kWaitCount; ++w) state.waits.waitCount[static_cast<std::size_t>(w)] = 5 - w;
  const SelectionState before = state;
  const std::optional<std::string> answered = screenReply(state, replyOf(c.reply));

  EXPECT_EQ(answered.has_value(), c.source.has_value());
  EXPECT_EQ(state.contextCode, before.contextCode);
  EXPECT_EQ(state.reflectionForm, before.reflectionForm);
  EXPECT_EQ(state.waits.waitSetting, before.waits.waitSetting);
  EXPECT_EQ(state.rotation.questionOrder, before.rotation.questionOrder);
  auto positions = before.rotation.bankPosition;
  auto counts = before.waits.waitCount;
  std::string family = before.familyCode;
  if (c.source) {
    // The fixture starts positions at 0 and its order with 1, so a source's first question is its
    // text 1 and its position goes up by one.
    EXPECT_EQ(answered, bankText(*c.source, 1));
    ++positions[static_cast<std::size_t>(*c.source)];
    // An empty reply counts as a GEH turn, so the family and the wait change too; the other two
    // screens keep the previous family.
    if (*c.source == Source::GEH) {
      family = "GEH";
      counts[static_cast<std::size_t>(Wait::GEH)] = state.waits.setting(Wait::GEH);
    }
  }
  EXPECT_EQ(state.rotation.bankPosition, positions);
  EXPECT_EQ(state.waits.waitCount, counts);
  EXPECT_EQ(state.familyCode, family);
}

// A run of three equal letters counts whatever its case ("aAa"), as do three exclamation marks,
// but "Ok..." and "I   see" pass. "You bet!!!" shows that the unusual-word screen comes before the
// only-a-program one, which needs "You" or "you" at the very start with a blank after it.
INSTANTIATE_TEST_SUITE_P(
    Replies, Screens,
    ::testing::Values(
        ScreenCase{"", Source::GEH}, ScreenCase{"   ", Source::UnusualWord},
        ScreenCase{"Hmmm.", Source::UnusualWord}, ScreenCase{"42", Source::UnusualWord},
        ScreenCase{"Shh!", Source::UnusualWord}, ScreenCase{"...", Source::UnusualWord},
        ScreenCase{"Sooo true", Source::UnusualWord}, ScreenCase{"Yesss", Source::UnusualWord},
        ScreenCase{"Aaah", Source::UnusualWord}, ScreenCase{"aAa", Source::UnusualWord},
        ScreenCase{"Wow!!!", Source::UnusualWord}, ScreenCase{"You bet!!!", Source::UnusualWord},
        ScreenCase{"You are a machine", Source::OnlyAProgram},
        ScreenCase{"you  know", Source::OnlyAProgram}, ScreenCase{"xyz", std::nullopt},
        ScreenCase{"Ok...", std::nullopt}, ScreenCase{"Well....", std::nullopt},
        ScreenCase{"I   see", std::nullopt}, ScreenCase{"YOU", std::nullopt},
        ScreenCase{"You're", std::nullopt}, ScreenCase{"Youth", std::nullopt},
        ScreenCase{"you...", std::nullopt}, ScreenCase{" you know", std::nullopt}));

// The count, already below zero, goes back to its setting of 2. As texts 1 and 2 read alike, it is
// the position that proves the second call moved on.
TEST_F(EmptyReply, RestartsGehLikeTheCascade) {
  state.waits.count(Wait::GEH) = -3;
  ASSERT_TRUE(screenReply(state, replyOf("")));
  EXPECT_EQ(state.waits.count(Wait::GEH), 2);
  EXPECT_EQ(screenReply(state, replyOf("")), "Yes?");  // GEH text 2 is "Yes?" as well
  EXPECT_EQ(position(Source::GEH), 2);
}

}  // namespace
}  // namespace ponder
