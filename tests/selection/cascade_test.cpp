// The selection cascade: which family answers, what it leaves behind.

#include "selection/cascade.h"

#include <gtest/gtest.h>

#include "selection_fixture.h"

namespace ponder {
namespace {

using fixture::Draw;
using fixture::randomGiving;
using fixture::SelectionFixture;
using Cascade = SelectionFixture;

// The expected text is read from the bank and not copied into the tables, so a change of wording
// does not break the step tests.
std::string text(Source source, int number) {
  return std::string(bankText(source, number));
}

// The draws of the general families GEH, GEC and GEE all missing: the
// cascade falls through them.
const std::vector<Draw> kAllMiss{{3, false}, {4, false}, {4, false}};

// The state and tags before one call of selectResponse(), and what that call must leave behind.
// `restarted` names the single wait that is set back to its setting; it is nullopt for FEA and
// GEO, which restart none.
struct StepCase {
  const char* name;
  std::string context;
  TagResult tags;
  std::string family;
  std::string contextAfter;
  Source source;
  std::optional<Wait> restarted;
};

// GoogleTest finds PrintTo() through the parameter's namespace and shows the case by its name.
// Without it, a failing case would be printed as raw bytes.
void PrintTo(const StepCase& c, std::ostream* os) {
  *os << '"' << c.name << '"';
}

class CascadeSteps : public SelectionFixture, public ::testing::WithParamInterface<StepCase> {};

// Each case's reply reaches only its own step; the step answers with text 1
// of its source and restarts its wait.
TEST_P(CascadeSteps, ChosenStepSetsCodeContextWaitAndResponse) {
  const StepCase& c = GetParam();
  state.contextCode = c.context;
  // GEH, GEC and GEE draw before RES and GEO are reached. With the draws fixed to miss, the last
  // rows of the table do not depend on chance.
  random = randomGiving(kAllMiss);
  response = selectResponse(state, fixture::replyOf("some reply"), c.tags, random);
  EXPECT_EQ(state.familyCode, c.family);
  EXPECT_EQ(state.contextCode, c.contextAfter);
  EXPECT_EQ(response, text(c.source, 1));
  // The position shows that the text was really taken from this source's bank, which the wording
  // alone would not prove.
  EXPECT_EQ(position(c.source), 1);
  // Looks at every wait and not only the restarted one, so a step that also restarts another
  // family's wait fails here. The cast needs the Wait values to run from 0 to kWaitCount - 1
  // without a gap.
  for (int w = 0; w < kWaitCount; ++w) {
    const auto wait = static_cast<Wait>(w);
    const int expected = c.restarted == wait ? state.waits.setting(wait) : 0;
    EXPECT_EQ(state.waits.count(wait), expected) << "wait " << w;
  }
}

// The same FEX tag gives FEA in context FM but FEE in OB, and FE2 once FED and a score of 2 come
// with it. The NEG row has three negations so that the step asks from its bank; an echo of the
// reply would not match text 1. EGO, FEF, GEC and GEE have tests of their own below.
INSTANTIATE_TEST_SUITE_P(
    OnePerStep, CascadeSteps,
    ::testing::Values(
        StepCase{"CON", "S", {.tagString = "BRI-CON-"}, "GEH", "S", Source::GEH, Wait::GEH},
        StepCase{"EXC", "OB", {.tagString = "EXC-"}, "EXC", "", Source::EXC, Wait::EXC},
        StepCase{"QUE", "OB", {.tagString = "QUE-"}, "QUE", "", Source::QUE, Wait::QUE},
        StepCase{"PAS", "OB", {.tagString = "PAS-"}, "PAS", "", Source::PAS, Wait::PAS},
        StepCase{"FUT", "OB", {.tagString = "FUT-"}, "FUT", "", Source::FUT, Wait::FUT},
        StepCase{"UNC", "OB", {.tagString = "UNC-"}, "UNC", "", Source::UNC, Wait::UNC},
        StepCase{"NEGbank",
                 "OB",
                 {.tagString = "NEG-", .negCount = 3, .lastNegIndex = 12},
                 "NEG",
                 "",
                 Source::NEG,
                 Wait::NEG},
        StepCase{"FEA",
                 "FM",
                 {.tagString = "FEX-", .goodScore = 1, .goodWordCount = 1},
                 "FEA",
                 "FE",
                 Source::FEA,
                 std::nullopt},
        StepCase{"FE2",
                 "OB",
                 {.tagString = "FEX-FED-", .goodScore = 2, .goodWordCount = 2},
                 "FE2",
                 "FM",
                 Source::FE2,
                 Wait::Feeling},
        StepCase{"FEE",
                 "OB",
                 {.tagString = "FEX-", .goodScore = 1, .goodWordCount = 1},
                 "FEE",
                 "FM",
                 Source::FEE,
                 Wait::Feeling},
        StepCase{
            "FEB", "OB", {.tagString = "FBX-", .badScore = 1}, "FEB", "FM", Source::FEB, Wait::FEB},
        StepCase{"PEJ", "OB", {.tagString = "PEJ-"}, "PEJ", "FM", Source::PEJ, Wait::PEJ},
        StepCase{"BRI", "OB", {.tagString = "BRI-"}, "BRI", "", Source::BRI, Wait::BRI},
        StepCase{"LON", "OB", {.tagString = "LON-"}, "LON", "", Source::LON, Wait::LON},
        StepCase{"RES", "OB", {}, "RES", "S", Source::RES, Wait::RES},
        StepCase{"GEO", "C", {.tagString = "FEX-"}, "GEO", "OB", Source::GEO, std::nullopt}),
    [](const auto& tp) { return std::string(tp.param.name); });

// When a family is kept back by its wait, the next step in line answers.
struct BlockedCase {
  const char* name;
  TagResult tags;
  Wait blocked;
  std::string family;
};

void PrintTo(const BlockedCase& c, std::ostream* os) {
  *os << '"' << c.name << '"';
}

class BlockedSteps : public SelectionFixture, public ::testing::WithParamInterface<BlockedCase> {};

TEST_P(BlockedSteps, AWaitingFamilyLetsTheNextStepAnswer) {
  const BlockedCase& c = GetParam();
  state.contextCode = "OB";
  random = randomGiving(kAllMiss);
  // A count of 1 is already enough to keep a family back; at 0 it could answer.
  state.waits.count(c.blocked) = 1;
  response = selectResponse(state, fixture::replyOf("some reply"), c.tags, random);
  EXPECT_EQ(state.familyCode, c.family);
  // The family passed over keeps its count: selectResponse() does not lower it. The turns played
  // through answer() are where counts are seen to go down.
  EXPECT_EQ(state.waits.count(c.blocked), 1);
}

// Read in order, the rows spell out the cascade: the first family is held by its wait and the next
// must answer. Wait::Feeling holds FEE along with FE2, so FEB comes after them. The last two rows
// end in GEO, the fallback without a wait; LON's tag string is not empty, so RES cannot step in
// there.
INSTANTIATE_TEST_SUITE_P(
    Blocked, BlockedSteps,
    ::testing::Values(
        BlockedCase{"EXCtoQUE", {.tagString = "EXC-QUE-"}, Wait::EXC, "QUE"},
        BlockedCase{"QUEtoPAS", {.tagString = "QUE-PAS-"}, Wait::QUE, "PAS"},
        BlockedCase{"PAStoFUT", {.tagString = "PAS-FUT-"}, Wait::PAS, "FUT"},
        BlockedCase{"FUTtoUNC", {.tagString = "FUT-UNC-"}, Wait::FUT, "UNC"},
        BlockedCase{"UNCtoNEG",
                    {.tagString = "UNC-NEG-", .negCount = 3, .lastNegIndex = 12},
                    Wait::UNC,
                    "NEG"},
        BlockedCase{"NEGtoEGO",
                    {.tagString = "NEG-EGO-", .negCount = 1, .lastNegIndex = 12},
                    Wait::NEG,
                    "EGO"},
        BlockedCase{"EGOtoFEE",
                    {.tagString = "EGO-FEX-", .goodScore = 1, .goodWordCount = 1},
                    Wait::EGO,
                    "FEE"},
        BlockedCase{
            "FE2toFEB",
            {.tagString = "FEX-FED-FBX-", .goodScore = 2, .badScore = 1, .goodWordCount = 3},
            Wait::Feeling,
            "FEB"},
        BlockedCase{"FEBtoPEJ", {.tagString = "PEJ-", .badScore = 1}, Wait::FEB, "PEJ"},
        BlockedCase{"PEJtoBRI", {.tagString = "BRI-PEJ-"}, Wait::PEJ, "BRI"},
        BlockedCase{"BRItoLON", {.tagString = "BRI-LON-"}, Wait::BRI, "LON"},
        BlockedCase{"LONtoGEO", {.tagString = "LON-"}, Wait::LON, "GEO"},
        BlockedCase{"REStoGEO", {}, Wait::RES, "GEO"}),
    [](const auto& tp) { return std::string(tp.param.name); });

TEST_F(Cascade, ConAnswersWithGehWhileGehWaits) {
  state.contextCode = "E";
  // A count of 2 would keep GEH back in its general step. The CON tag reaches GEH without asking
  // the wait, but the answer still restarts it.
  state.waits.count(Wait::GEH) = 2;
  response = selectResponse(state, fixture::replyOf("Well..."), {.tagString = "BRI-CON-"}, random);
  EXPECT_EQ(state.familyCode, "GEH");
  EXPECT_EQ(state.contextCode, "E");
  EXPECT_EQ(state.waits.count(Wait::GEH), state.waits.setting(Wait::GEH));
  EXPECT_EQ(response, "Yes?");
}

TEST_F(Cascade, FefComesBeforeAnExclamation) {
  // Context FE together with a described feeling opens FEF. It must win although the EXC and EGO
  // tags are there too, and the EXC count of 0 below shows that the exclamation step did not
  // answer.
  state.contextCode = "FE";
  response =
      selectResponse(state, fixture::replyOf("I feel great!"),
                     {.tagString = "EXC-EGO-FED-", .describedScore = 1, .goodScore = 1}, random);
  EXPECT_EQ(state.familyCode, "FEF");
  EXPECT_EQ(state.contextCode, "FX");
  // Both waits restart from the old settings, 4 and 3, and only then does each setting grow by
  // one. That is why the counts are one below the settings here.
  EXPECT_EQ(state.waits.count(Wait::Feeling), 4);
  EXPECT_EQ(state.waits.setting(Wait::Feeling), 5);
  EXPECT_EQ(state.waits.count(Wait::FEB), 3);
  EXPECT_EQ(state.waits.setting(Wait::FEB), 4);
  EXPECT_EQ(state.waits.count(Wait::EXC), 0);
  EXPECT_EQ(response, text(Source::FEF, 1));
}

// FEE (or FE2), then FEA, then FEF, turn after turn; each FEF answer grows
// the feeling setting to at most 8 and the FEB setting to at most 9.
TEST_F(Cascade, FeelingChainGrowsTheSettings) {
  initFamilyWaits(state.waits);
  const TagResult good{.tagString = "FEX-", .fexCount = 1, .goodScore = 1, .goodWordCount = 1};
  const TagResult veryGood{
      .tagString = "FEX-FED-", .describedScore = 1, .goodScore = 2, .goodWordCount = 2};
  const TagResult described{.tagString = "FED-", .describedScore = 1, .goodScore = 1};
  // The settings after each FEF answer, one per round. They start at 4 and 3 and grow by one a
  // round, so Feeling reaches its top in the fourth round and FEB only in the sixth; fewer rounds
  // would not get there.
  const int feelingSettings[] = {5, 6, 7, 8, 8, 8};
  const int febSettings[] = {4, 5, 6, 7, 8, 9};
  for (int round = 0; round < 6; ++round) {
    SCOPED_TRACE(round);
    // The round before left this count above 0, which would keep FEE and FE2 back and stop the
    // chain at its first step.
    state.waits.count(Wait::Feeling) = 0;
    const int feelingBefore = state.waits.setting(Wait::Feeling);
    const int febBefore = state.waits.setting(Wait::FEB);

    // Even rounds enter the chain through FEE and odd ones through FE2, as both must restart the
    // shared wait and leave the context FM that FEA needs.
    answer("what a lovely day", round % 2 == 0 ? good : veryGood);
    EXPECT_EQ(state.familyCode, round % 2 == 0 ? "FEE" : "FE2");
    EXPECT_EQ(state.contextCode, "FM");
    // After answer() the count has already gone down once for the turn: in the first round it
    // restarts at 4 and reads 3 here.
    EXPECT_EQ(state.waits.count(Wait::Feeling), feelingBefore - 1);

    // The Feeling wait is still running at this point, yet FEA answers: it goes by the context FM
    // and does not ask the wait.
    answer("it is lovely", good);
    EXPECT_EQ(state.familyCode, "FEA");
    EXPECT_EQ(state.contextCode, "FE");

    // No restart gives a negative count, so the check below proves that FEF restarts the FEB wait
    // as well as its own.
    state.waits.count(Wait::FEB) = -5;
    answer("happy", described);
    EXPECT_EQ(state.familyCode, "FEF");
    EXPECT_EQ(state.contextCode, "FX");
    // Measured against the setting from before this answer: in the first round the count is 4 - 1
    // = 3, while the setting has already grown to 5.
    EXPECT_EQ(state.waits.count(Wait::Feeling), feelingBefore - 1);
    EXPECT_EQ(state.waits.count(Wait::FEB), febBefore - 1);
    EXPECT_EQ(state.waits.setting(Wait::Feeling), feelingSettings[round]);
    EXPECT_EQ(state.waits.setting(Wait::FEB), febSettings[round]);
  }
}

TEST_F(Cascade, Fe2BlocksFeeThroughTheSharedWait) {
  const TagResult veryGood{.tagString = "FEX-FED-", .goodScore = 2, .goodWordCount = 2};
  const TagResult good{.tagString = "FEX-", .goodScore = 1, .goodWordCount = 1};
  // FE2 answers before any draw is taken, so the three misses are left for the second reply, which
  // then falls through to GEO.
  random = randomGiving({{3, false}, {4, false}, {4, false}});
  answer("lovely lovely", veryGood);
  EXPECT_EQ(state.familyCode, "FE2");
  // FE2 left the context FM, in which the next reply would be answered by FEA without asking the
  // wait. OB makes it try FEE, the step under test.
  state.contextCode = "OB";
  answer("lovely", good);
  EXPECT_EQ(state.familyCode, "GEO");
}

// A family answers, is kept back for setting - 1 answered turns, then may
// answer again.
struct WaitCase {
  const char* name;
  TagResult tags;
  std::string family;
  // Written out as a number, unlike in the step table, so a changed setting in initFamilyWaits()
  // shows up here.
  int setting;
};

void PrintTo(const WaitCase& c, std::ostream* os) {
  *os << '"' << c.name << '"';
}

class WaitRelease : public SelectionFixture, public ::testing::WithParamInterface<WaitCase> {};

TEST_P(WaitRelease, BlocksThenReleases) {
  const WaitCase& c = GetParam();
  initFamilyWaits(state.waits);
  // initFamilyWaits() also gives some families a starting count, such as 2 for QUE. Clearing the
  // counts lets each family answer on turn 1 and leaves the settings as they are.
  state.waits.waitCount.fill(0);
  // The turns in between may go to a general family by chance. Whichever it is does not matter,
  // but the fixed seed makes a failure repeatable.
  random.seed(11);
  answer("I am sure not", c.tags);
  EXPECT_EQ(state.familyCode, c.family);
  // With a setting of 3 the count restarts at 3 and reads 2 after turn 1, 1 after turn 2 and 0
  // after turn 3. So turns 2 and 3 are blocked, and turn 4 may answer again.
  for (int turn = 2; turn <= c.setting; ++turn) {
    answer("I am sure not", c.tags);
    EXPECT_NE(state.familyCode, c.family) << "turn " << turn;
  }
  answer("I am sure not", c.tags);
  EXPECT_EQ(state.familyCode, c.family) << "turn " << c.setting + 1;
}

INSTANTIATE_TEST_SUITE_P(
    Families, WaitRelease,
    ::testing::Values(
        WaitCase{"EXC", {.tagString = "EXC-"}, "EXC", 3},
        WaitCase{"QUE", {.tagString = "QUE-"}, "QUE", 4},
        WaitCase{"PAS", {.tagString = "PAS-"}, "PAS", 4},
        WaitCase{"FUT", {.tagString = "FUT-"}, "FUT", 3},
        WaitCase{"UNC", {.tagString = "UNC-"}, "UNC", 2},
        WaitCase{"NEG", {.tagString = "NEG-", .negCount = 3, .lastNegIndex = 12}, "NEG", 3},
        WaitCase{"EGO", {.tagString = "EGO-"}, "EGO", 7},
        WaitCase{"FEB", {.tagString = "FBD-", .badScore = 1}, "FEB", 3},
        WaitCase{"PEJ", {.tagString = "PEJ-"}, "PEJ", 2},
        WaitCase{"BRI", {.tagString = "BRI-"}, "BRI", 2},
        WaitCase{"LON", {.tagString = "LON-"}, "LON", 2}),
    [](const auto& tp) { return std::string(tp.param.name); });

TEST_F(Cascade, ResCannotAnswerTheFirstSevenTurns) {
  // Fifty seeds vary which general families answer in between, so the result does not hang on one
  // lucky run of draws.
  for (std::uint32_t seed = 1; seed <= 50; ++seed) {
    initFamilyWaits(state.waits);
    // The state is used again for each seed, and the last answer of the seed before left its
    // context in it.
    state.contextCode.clear();
    random.seed(seed);
    for (int turn = 1; turn <= 7; ++turn) {
      // Empty tags are what RES answers to, so it is the wait that must hold it back in these
      // turns.
      answer("fine", {});
      ASSERT_NE(state.familyCode, "RES") << "seed " << seed << " turn " << turn;
    }
    // Seven turns take the starting count from 7 to exactly 0, so RES is free from turn 8 on.
    EXPECT_EQ(state.waits.count(Wait::RES), 0);
  }
}

// From a fresh start, the same reply turn after turn: each family's starting
// count decides the first turn it may answer, and who answers before it.
// (RES, counting from 7, has a test of its own above.)
struct FreshCase {
  const char* name;
  TagResult tags;
  // Used up in order, and only by turns that get as far as the general families. The list is empty
  // where an earlier step answers.
  std::vector<Draw> draws;
  std::vector<std::string> families;  // who answers turn 1, turn 2, ...
};

void PrintTo(const FreshCase& c, std::ostream* os) {
  *os << '"' << c.name << '"';
}

// The draws of `turns` turns that reach the general families and all miss.
std::vector<Draw> missing(int turns) {
  // Three draws a turn, in the order GEH, GEC, GEE: missing(2) gives six.
  std::vector<Draw> draws;
  for (int turn = 0; turn < turns; ++turn)
    draws.insert(draws.end(), kAllMiss.begin(), kAllMiss.end());
  return draws;
}

class FreshStart : public SelectionFixture, public ::testing::WithParamInterface<FreshCase> {};

TEST_P(FreshStart, StartingCountsDecideTheFirstTurns) {
  const FreshCase& c = GetParam();
  // The starting counts are left as they are set here, unlike in WaitRelease, because they are
  // what this test is about.
  initFamilyWaits(state.waits);
  random = randomGiving(c.draws);
  // Gathered first and compared as one list, so a failure shows the whole run of turns and not
  // just the first wrong one.
  std::vector<std::string> answered;
  for (std::size_t turn = 0; turn < c.families.size(); ++turn) {
    answer("some reply", c.tags);
    answered.push_back(state.familyCode);
  }
  EXPECT_EQ(answered, c.families);
}

// A family whose first answer comes on turn n starts with a count of n - 1. QUE, NEG and EGO start
// at 2, so two turns go to GEO; PEJ starts at 1 and loses one turn. The rows that answer on turn 1
// need no draws for the turns before.
INSTANTIATE_TEST_SUITE_P(
    OnePerTag, FreshStart,
    ::testing::Values(
        FreshCase{"EXC", {.tagString = "EXC-"}, {}, {"EXC"}},
        FreshCase{"QUE", {.tagString = "QUE-"}, missing(2), {"GEO", "GEO", "QUE"}},
        FreshCase{"PAS", {.tagString = "PAS-"}, {}, {"PAS"}},
        FreshCase{"FUT", {.tagString = "FUT-"}, {}, {"FUT"}},
        FreshCase{"UNC", {.tagString = "UNC-"}, {}, {"UNC"}},
        FreshCase{"NEG",
                  {.tagString = "NEG-", .negCount = 3, .lastNegIndex = 12},
                  missing(2),
                  {"GEO", "GEO", "NEG"}},
        FreshCase{"EGO", {.tagString = "EGO-"}, missing(2), {"GEO", "GEO", "EGO"}},
        FreshCase{"FEE", {.tagString = "FEX-", .goodScore = 1, .goodWordCount = 1}, {}, {"FEE"}},
        FreshCase{"FEB", {.tagString = "FBX-", .badScore = 1}, {}, {"FEB"}},
        FreshCase{"PEJ", {.tagString = "PEJ-"}, missing(1), {"GEO", "PEJ"}},
        FreshCase{"BRI", {.tagString = "BRI-"}, {}, {"BRI"}},
        FreshCase{"LON", {.tagString = "LON-"}, {}, {"LON"}},
        // GEH answers its draw at once and leaves the context alone; on turn
        // 2 it waits and GEC's draw answers.
        FreshCase{"GEHthenGEC", {}, {{3, true}, {3, true}, {4, true}}, {"GEH", "GEC"}},
        // GEC and GEE both drawn on turn 1 and both waiting; GEO's context
        // then leaves only GEE, now free.
        FreshCase{"GEE",
                  {},
                  {{3, false}, {4, true}, {4, true}, {3, false}, {4, false}, {4, true}},
                  {"GEO", "GEE"}}),
    [](const auto& tp) { return std::string(tp.param.name); });

// negDecision: four positions and two truth values added; 0 sends the
// reply's tail back, anything else asks from the NEG bank.
struct NegCase {
  const char* name;
  std::string reply;
  TagResult tags;
  std::string response;
};

void PrintTo(const NegCase& c, std::ostream* os) {
  *os << '"' << c.reply << '"';
}

class NegAnswer : public SelectionFixture, public ::testing::WithParamInterface<NegCase> {};

TEST_P(NegAnswer, EchoOrBank) {
  const NegCase& c = GetParam();
  state.contextCode = "OB";
  response = selectResponse(state, fixture::replyOf(c.reply), c.tags, random);
  EXPECT_EQ(state.familyCode, "NEG");
  EXPECT_EQ(state.contextCode, "");
  EXPECT_EQ(state.waits.count(Wait::NEG), 3);
  EXPECT_EQ(response, c.response);
  // An echo must leave the bank alone, so its position stays 0; it moves to 1 only when text 1 was
  // the answer.
  EXPECT_EQ(position(Source::NEG), response == text(Source::NEG, 1) ? 1 : 0);
}

// An echo is the end of the reply with a capital first letter, its closing full stops dropped and
// a question mark added: "well i can't go..." gives "Can't go?". PartsCancel has both three
// negations and a negation at position 1, which send other rows to the bank, yet it echoes because
// its parts add up to 0. Testing the parts one by one instead of adding them would break that row.
INSTANTIATE_TEST_SUITE_P(
    Decision, NegAnswer,
    ::testing::Values(
        NegCase{"EchoWhenAllPartsZero",
                "it is not so",
                {.tagString = "NEG-", .negCount = 1, .lastNegIndex = 12, .negPosition = 6},
                "Not so?"},
        NegCase{"BankForThreeNegations",
                "it is not so",
                {.tagString = "NEG-", .negCount = 3, .lastNegIndex = 12, .negPosition = 6},
                "You can say positive things now and then."},
        NegCase{"BankForLeadingNegation",
                "Never again",
                {.tagString = "NEG-", .negCount = 1, .lastNegIndex = 8, .negPosition = 1},
                "You can say positive things now and then."},
        NegCase{"PartsCancel",
                "AI is useless",
                {.tagString = "NEG-", .negCount = 3, .lastNegIndex = 19, .negPosition = 1},
                "Useless?"},
        NegCase{"CapitalIAsTyped",
                "I can't go...",
                {.tagString = "NEG-EGO-", .negCount = 1, .lastNegIndex = 2, .negPosition = 4},
                "You can say positive things now and then."},
        NegCase{"LowerCaseIDoesNotCount",
                "well i can't go...",
                {.tagString = "NEG-EGO-", .negCount = 1, .lastNegIndex = 2, .negPosition = 9},
                "Can't go?"},
        NegCase{"AmInTheReply",
                "you am not well",
                {.tagString = "NEG-", .negCount = 1, .lastNegIndex = 12, .negPosition = 7},
                "You can say positive things now and then."},
        NegCase{"MeInTheReply",
                "not for me thanks",
                {.tagString = "NEG-", .negCount = 1, .lastNegIndex = 12, .negPosition = 1},
                "You can say positive things now and then."},
        NegCase{"FullStopAndBlank",
                "Well. it is not so",
                {.tagString = "NEG-", .negCount = 1, .lastNegIndex = 12, .negPosition = 12},
                "You can say positive things now and then."}),
    [](const auto& tp) { return std::string(tp.param.name); });

TEST_F(Cascade, EgoReflectsAndKeepsTheForm) {
  const TagResult ego{.tagString = "EGO-"};
  state.contextCode = "OB";
  answer("I am happy.", ego);
  EXPECT_EQ(state.familyCode, "EGO");
  EXPECT_EQ(state.contextCode, "C");
  EXPECT_EQ(response, "You say that you are happy.   Why?");
  EXPECT_EQ(state.reflectionForm, ReflectionForm::Append);
  // The first answer restarted the EGO wait, which would keep the family back now. The state is
  // otherwise kept, so the second reflection goes on from the form last used and takes Inquire
  // after Append.
  state.waits.count(Wait::EGO) = 0;
  answer("I am happy.", ego);
  EXPECT_EQ(response, "How are you happy?");
  EXPECT_EQ(state.reflectionForm, ReflectionForm::Inquire);
}

// The general families GEH, GEC and GEE: each draws first, then tests the
// context, then the wait.
struct GeneralCase {
  std::string context;
  std::string onGeh;  // who answers when only GEH's draw is 1
  std::string onGec;
  std::string onGee;
};

void PrintTo(const GeneralCase& c, std::ostream* os) {
  *os << '"' << c.context << '"';
}

class GeneralFamilies : public SelectionFixture,
                        public ::testing::WithParamInterface<GeneralCase> {};

TEST_P(GeneralFamilies, DrawThenContextThenWait) {
  const GeneralCase& c = GetParam();
  const std::string expected[3] = {c.onGeh, c.onGec, c.onGee};
  // GEH leaves the context as it found it, so its entry is the case's own; the other three set a
  // context of their own.
  const std::map<std::string, std::string> contextLeft{
      {"GEH", c.context}, {"GEC", "C"}, {"GEE", "E"}, {"GEO", "OB"}};
  for (int hit = 0; hit < 3; ++hit) {
    for (bool blocked : {false, true}) {
      const char* family[3] = {"GEH", "GEC", "GEE"};
      SCOPED_TRACE(::testing::Message() << family[hit] << " drawn" << (blocked ? ", waiting" : ""));
      // One state serves all six runs of a case, three draws each free and waiting, so the context
      // and the waits are set back before every run.
      state.contextCode = c.context;
      state.waits.waitCount.fill(0);
      const Wait wait[3] = {Wait::GEH, Wait::GEC, Wait::GEE};
      if (blocked) state.waits.count(wait[hit]) = 1;
      random = randomGiving({{3, hit == 0}, {4, hit == 1}, {4, hit == 2}});
      // A copy from before the call, which drawsTaken() needs to work out how far the generator
      // has moved.
      const Random before = random;
      // FEX without a score opens none of the earlier steps, but it makes the tag string
      // non-empty. That shuts out RES and leaves GEO as the only fallback.
      response = selectResponse(state, fixture::replyOf("so"), {.tagString = "FEX-"}, random);
      // The wait changes the outcome only where the context would have let the drawn family
      // answer. GEO then takes over, since the other two draws miss; where the context rules the
      // family out, GEO is expected either way.
      const std::string want = blocked && expected[hit] == family[hit] ? "GEO" : expected[hit];
      EXPECT_EQ(state.familyCode, want);
      EXPECT_EQ(state.contextCode, contextLeft.at(want));
      // Every step reached draws, whether or not its other parts hold.
      const int reached = want == "GEH" ? 1 : want == "GEC" ? 2 : 3;
      // Testing the context or the wait before the draw would give the same family here but use
      // fewer random numbers, and so change what a given seed produces in later turns.
      EXPECT_EQ(fixture::drawsTaken(before, random), reached);
    }
  }
}

// OB shuts out GEH and GEC; E and S shut out GEC; C shuts out GEE. As GEC leaves C and GEE leaves
// E, neither can answer right after the other.
INSTANTIATE_TEST_SUITE_P(
    EveryContext, GeneralFamilies,
    ::testing::Values(GeneralCase{"", "GEH", "GEC", "GEE"}, GeneralCase{"C", "GEH", "GEC", "GEO"},
                      GeneralCase{"E", "GEH", "GEO", "GEE"}, GeneralCase{"S", "GEH", "GEO", "GEE"},
                      GeneralCase{"OB", "GEO", "GEO", "GEE"},
                      GeneralCase{"FM", "GEH", "GEC", "GEE"},
                      GeneralCase{"FE", "GEH", "GEC", "GEE"},
                      GeneralCase{"FX", "GEH", "GEC", "GEE"}),
    [](const auto& tp) {
      // GoogleTest does not accept an empty test name, so the empty context needs a word of its
      // own.
      return tp.param.context.empty() ? std::string("Empty") : tp.param.context;
    });

TEST_F(Cascade, ResAnswersAnEmptyTagStringAfterTheDrawsMiss) {
  state.contextCode = "OB";
  // GEH and GEC both draw a hit, but context OB rules them out, and GEE's draw misses. RES is
  // therefore reached after all three draws.
  random = randomGiving({{3, true}, {4, true}, {4, false}});
  const Random before = random;
  response = selectResponse(state, fixture::replyOf("so"), {}, random);
  EXPECT_EQ(state.familyCode, "RES");
  EXPECT_EQ(state.contextCode, "S");
  EXPECT_EQ(fixture::drawsTaken(before, random), 3);
}

TEST_F(Cascade, NoDrawWhenAnEarlierStepAnswers) {
  // BRI comes before the general families, so the generator must be left untouched; a draw taken
  // too early would shift the random numbers of later turns.
  const Random before = random;
  response = selectResponse(state, fixture::replyOf("hello"), {.tagString = "BRI-"}, random);
  EXPECT_EQ(state.familyCode, "BRI");
  EXPECT_EQ(fixture::drawsTaken(before, random), 0);
}

}  // namespace
}  // namespace ponder
