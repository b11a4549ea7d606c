// A seeded conversation through screening, tagging and selection: with the
// same seed and replies, every turn gives the same family, context and
// response. Any added, dropped or reordered random draw shows up here.

#include <gtest/gtest.h>

#include "analysis/tagging.h"
#include "selection/cascade.h"
#include "selection_fixture.h"

namespace ponder {
namespace {

struct Turn {
  std::string reply;
  std::string familyCode;
  std::string contextCode;
  std::string response;
};

// Runs `replies` from start-up with `seed`, as the turn cycle does.
std::vector<Turn> converse(std::uint32_t seed, const std::vector<std::string>& replies) {
  SelectionState state;
  initFamilyWaits(state.waits);
  Random random;
  random.seed(seed);
  initQuestionRotation(state.rotation, random);

  std::vector<Turn> turns;
  for (const std::string& typed : replies) {
    Answer answer = answerReply(state, fixture::replyOf(typed), random);
    turns.push_back({typed, state.familyCode, state.contextCode, std::move(answer.response)});
  }
  return turns;
}

// Seed 1987 gives questionOrder 2 7 1 3 5 6 4 (two candidates rejected) and
// starting positions GEH 2, QUE 2, BRI 10, EXC 14, FEB 15, unusual-word 20 and
// only-a-program 14, so by hand: FEB's first question is text order[16] = 7,
// GEH's text order[3] = 1, QUE's text 1 with its trailing blank, BRI's text
// order[11] = 3, EXC's text order[15] = 2, and FE2, starting at 0, text 2.
const Turn kGolden[] = {
    {"I am feeling rather lost today.", "FEB", "FM", "How can this outlook be improved?"},
    {"", "GEH", "FM", "Yes?"},
    {"Maybe tomorrow will be better?", "QUE", "", "A very good question. "},
    {"hello", "BRI", "", "What more can you say about it?"},
    {"It was terrible!", "EXC", "", "How could you now be happier?"},
    {"I don't know", "UNC", "", "How can this become firm and sure?"},
    {"You are a machine", "UNC", "", "This is only a program.  It doesn't have an 'I'."},
    {"Hmmm.", "UNC", "", "You do say!"},
    {"my friends think I am strange", "EGO", "C", "Where do you see yourself in this?"},
    {"Well...", "GEH", "C", "Hmmm."},
    {"what a lovely, wonderful garden", "FE2", "FM", "That sounds delightful!"},
    {"the flowers are beautiful", "FEA", "FE", "What feelings are most alive in you right now?"},
    {"I feel happy and calm", "FEF", "FX", "And are you happy with these feelings?"},
    {"nothing matters and nobody cares", "GEH", "FX", "Well."},
    {"I can't and I won't", "GEO", "OB", "What are the assumptions here?"},
    {"it is not so", "NEG", "", "Not so?"},
    {"Perhaps.", "UNC", "", "What would clear this up?"},
    {"The weather has been grey for weeks and the rain keeps falling on the roof.", "PAS", "",
     "So now it is different?"},
    {"ok", "BRI", "", "Is a seed here?"},
    {"What do you think?", "QUE", "", "How might one find out?"},
    {"I AM TIRED.", "EGO", "C", "You say that you are tired.   Why?"},
    {"Sooo true", "EGO", "C", "Does this have implications?"},
    {"we used to be close", "PAS", "", "How is it different now?"},
    {"someday I will travel", "FUT", "", "How will you relate to this?"},
    {"that idiot at work", "FEE", "FM", "Is this where sweeter flowers grow?"},
    {"things are fine", "FEA", "FE", "What feelings are strongest just now?"},
    {"So-", "GEH", "FE", "And ..."},
    {"the house is quiet now", "GEO", "OB", "What problem is hiding in this?"},
    {"I think so", "EGO", "C", "What makes you think so?"},
    {"Never again", "NEG", "", "And the alternative?"},
    {"I hate this stupid rain", "FEB", "FM", "What wants to be let out just now?"},
    {"a fierce storm", "FEA", "FE", "What feelings impel you most strongly right now?"},
    {"and then what", "RES", "S", "In this discussion so far, what idea has been most important?"},
    {"tell me more about it", "GEH", "S", "And then?"},
    {"I am happy.", "FEE", "FM", "Bright ideas are very welcome in the world.  Do you have more?"},
    {"yes", "BRI", "", "Perhaps there is more?"},
    {"the sun came out", "GEH", "", "Yes?"},
    {"we talked for hours", "GEO", "OB", "What is at the root of it?"},
    {"the end of the day", "GEE", "E", "What will result from this?"},
    {"it is what it is", "RES", "S", "Is there an important related question?"},
};

TEST(SeededConversation, EveryTurnAsBefore) {
  std::vector<std::string> replies;
  for (const Turn& turn : kGolden) replies.push_back(turn.reply);
  const std::vector<Turn> turns = converse(1987, replies);
  for (std::size_t i = 0; i < turns.size(); ++i) {
    SCOPED_TRACE(::testing::Message() << "turn " << i + 1 << ": \"" << kGolden[i].reply << "\"");
    EXPECT_EQ(turns[i].familyCode, kGolden[i].familyCode);
    EXPECT_EQ(turns[i].contextCode, kGolden[i].contextCode);
    EXPECT_EQ(turns[i].response, kGolden[i].response);
  }
}

}  // namespace
}  // namespace ponder
