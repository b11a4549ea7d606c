// Feature tagging: tags, negation results, feeling scores and the printer's
// word diagnostics.

#include "analysis/tagging.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "platform/memory_platform.h"

namespace ponder {
namespace {

class RecordingHandler : public ErrorHandler {
 public:
  void recoverFromError(int number) override { numbers.push_back(number); }
  std::vector<int> numbers;
};

std::string summary(const TagResult& t) {
  std::ostringstream out;
  out << "tags \"" << t.tagString << "\" neg " << t.negCount << " last " << t.lastNegIndex << " at "
      << t.negPosition << " | fex " << t.fexCount << " fed " << t.fedCount << " fbx " << t.fbxCount
      << " fbd " << t.fbdCount << " pej " << t.pejCount << " | described " << t.describedScore
      << " good " << t.goodScore << " bad " << t.badScore << " words " << t.goodWordCount;
  return out.str();
}

class TaggingTest : public ::testing::Test {
 protected:
  TaggingTest() : port(new MemoryPrinterPort), printer(std::unique_ptr<PrinterPort>(port)) {
    loadWordLists(words);
  }

  TagResult tag(const std::string& typed, std::string_view diagMode = "N") {
    TagResult result;
    tagInto(result, typed, diagMode);
    return result;
  }

  void tagInto(TagResult& result, const std::string& typed, std::string_view diagMode = "N") {
    ReplyRecord reply;
    setReply(reply, typed);
    tagReply(reply, words, result, diagMode, printer, errors);
  }

  WordLists words;
  MemoryPrinterPort* port;  // owned by printer
  Printer printer;
  RecordingHandler errors;
};

struct Case {
  std::string typed;
  TagResult expected;
  const char* why;
};

const std::string kSixty(60, 'X');

const Case kCases[] = {
    {"hello", {.tagString = "BRI-"}, "one word"},
    {"hi", {.tagString = "BRI-EGO-"}, "the added end blank makes HI end in \"I \""},
    {"hi there", {.tagString = "EGO-"}, "any word ending in I"},
    {"ask Remi", {.tagString = "EGO-"}, "the last word ending in I"},
    {"Wow!", {.tagString = "BRI-EXC-"}, "exclamation"},
    {"why? ", {.tagString = ""}, "the question mark is not the last character"},
    {"Maybe tomorrow?", {.tagString = "QUE-UNC-"}, "\" TOMORROW \" is followed by \"?\""},
    {"possibly not",
     {.tagString = "NEG-", .negCount = 1, .lastNegIndex = 12, .negPosition = 10},
     "\" POSSIBLY\" is searched without the added blanks"},
    {"that is possibly so", {.tagString = "UNC-"}, "\" POSSIBLY\" after another word"},
    {"I refused to be silent", {.tagString = "PAS-EGO-"}, "\"USED TO BE \" ends a longer word"},
    {"It was terrible!",
     {.tagString = "EXC-PAS-NEG-FBD-",
      .negCount = 1,
      .lastNegIndex = 20,
      .negPosition = 9,
      .fbdCount = 1,
      .describedScore = 1,
      .badScore = 1},
     "TERRIBLE is a negation and \" TERRI\" a bad feeling"},
    {"absolutely",
     {.tagString = "BRI-FEX-", .fexCount = 1, .goodScore = 1, .goodWordCount = 1},
     "word-start entry \" ABSOL\" at the start of the reply"},
    {"aglow",
     {.tagString = "BRI-FEX-", .fexCount = 1, .goodScore = 1, .goodWordCount = 1},
     "word-end entry \"GLOW \" at the end of the reply"},
    {"glowing", {.tagString = "BRI-"}, "\"GLOW \" needs the word to end there"},
    {"a boon truly",
     {.tagString = "FEX-", .fexCount = 1, .goodScore = 1, .goodWordCount = 1},
     "whole-word entry \" BOON \""},
    {"a boon, truly", {.tagString = ""}, "the comma belongs to the word"},
    {"boons", {.tagString = "BRI-"}, "\" BOON \" is a whole word only"},
    {"revive",
     {.tagString = "BRI-FED-",
      .fedCount = 1,
      .describedScore = 1,
      .goodScore = 1,
      .goodWordCount = 1},
     "\"VIV\" matches inside a word"},
    {"awful",
     {.tagString = "BRI-NEG-FBD-",
      .negCount = 1,
      .lastNegIndex = 1,
      .negPosition = 1,
      .fbdCount = 1,
      .describedScore = 1,
      .badScore = 1},
     "\" AWFUL\" stands in two lists"},
    {"harmony",
     {.tagString = "BRI-FED-FBX-",
      .fedCount = 1,
      .fbxCount = 1,
      .describedScore = 1,
      .goodScore = 1,
      .badScore = 1,
      .goodWordCount = 1},
     "\" HARM\" inside \" HARMON\""},
    {"I am not sure",
     {.tagString = "NEG-EGO-", .negCount = 1, .lastNegIndex = 12, .negPosition = 6},
     "one negation"},
    {"I am not.", {.tagString = "EGO-"}, "\" NOT \" needs a blank after it"},
    {"I can't and I won't",
     {.tagString = "EGO-", .lastNegIndex = 22, .negPosition = 16},
     "two negations cancel; the last is still recorded"},
    {"not not",
     {.tagString = "NEG-", .negCount = 1, .lastNegIndex = 12, .negPosition = 1},
     "an entry counts once"},
    {"Nothing, nobody, nowhere",
     {.tagString = "NEG-", .negCount = 3, .lastNegIndex = 14, .negPosition = 19},
     "three negations"},
    {"NOTHING NOBODY NOWHERE NEVER",
     {.tagString = "", .lastNegIndex = 14, .negPosition = 17},
     "four negations; the highest number is not the last in the reply"},
    {"FEEL LIKE A DREAM",
     {.tagString = "FEX-", .fexCount = 1, .goodScore = 1, .goodWordCount = 1},
     "p 1 AND q 2 is 0"},
    {"WE FEEL LIKE A DREAM",
     {.tagString = "FEX-FED-",
      .fexCount = 1,
      .fedCount = 1,
      .describedScore = 1,
      .goodScore = 2,
      .goodWordCount = 2},
     "odd q always fires"},
    {"I FEEL LIKE A DREAM",
     {.tagString = "EGO-FEX-FED-",
      .fexCount = 1,
      .fedCount = 1,
      .describedScore = 1,
      .goodScore = 2,
      .goodWordCount = 2},
     "p 5 AND q 4 is 4"},
    {"FEEL LIKE A FIGHT",
     {.tagString = "FBX-", .fbxCount = 1, .badScore = 1},
     "dark word, p 1 AND q 2 is 0"},
    {"I feel like a fierce dream",
     {.tagString = "EGO-FEX-FED-FBX-FBD-",
      .fexCount = 2,
      .fedCount = 1,
      .fbxCount = 1,
      .fbdCount = 1,
      .describedScore = 2,
      .goodScore = 2,
      .badScore = 2,
      .goodWordCount = 3},
     "the FED- of the first rule moves FBX- to 13, and 13 AND 4 fires"},
    {"I NEVER FEEL LIKE A FIERCE IDIOT",
     {.tagString = "NEG-EGO-FEX-FED-FBX-PEJ-",
      .negCount = 1,
      .lastNegIndex = 8,
      .negPosition = 3,
      .fexCount = 1,
      .fedCount = 1,
      .fbxCount = 2,
      .pejCount = 1,
      .describedScore = 1,
      .goodScore = 2,
      .badScore = 2,
      .goodWordCount = 2},
     "9 AND 10 fires, 17 AND 10 does not"},
    {"I feel poor",
     {.tagString = "EGO-FEX-FBD-",
      .fexCount = 1,
      .fbdCount = 1,
      .describedScore = 1,
      .goodScore = 1,
      .badScore = 1,
      .goodWordCount = 1},
     "\" POOR\" is bright and a bad feeling"},
    {"a fierce awful idiot",
     {.tagString = "NEG-FEX-FBX-FBD-PEJ-",
      .negCount = 1,
      .lastNegIndex = 1,
      .negPosition = 10,
      .fexCount = 1,
      .fbxCount = 2,
      .fbdCount = 1,
      .pejCount = 1,
      .describedScore = 1,
      .goodScore = 1,
      .badScore = 3,
      .goodWordCount = 1},
     "every bad code at once"},
    {"You nitwit", {.tagString = "PEJ-", .pejCount = 1, .badScore = 1}, "word-end pejorative"},
    {"what a twit", {.tagString = "PEJ-", .pejCount = 1, .badScore = 1}, "whole-word pejorative"},
    {"twits and nitwits", {.tagString = ""}, "neither word ends where the entries do"},
    {"Well...", {.tagString = "BRI-CON-"}, "trailing dots"},
    {"So-", {.tagString = "BRI-CON-"}, "trailing hyphen"},
    {"Well..", {.tagString = "BRI-"}, "two dots are not enough"},
    {"-", {.tagString = "BRI-CON-"}, "a hyphen alone"},
    {"..", {.tagString = "BRI-"}, "a short reply is compared whole with \"...\""},
    {kSixty, {.tagString = "BRI-"}, "60 characters are not long"},
    {kSixty + "X", {.tagString = "BRI-LON-"}, "61 characters are"},
    {kSixty + " IDIOT",
     {.tagString = "LON-FBX-PEJ-", .fbxCount = 1, .pejCount = 1, .badScore = 2},
     "a match spanning the 64th position"},
    {std::string(70, 'X') + " not",
     {.tagString = "LON-NEG-", .negCount = 1, .lastNegIndex = 12, .negPosition = 72},
     "a negation near the end of a long reply"},
};

TEST_F(TaggingTest, RepliesGetTheirTagsCountsAndScores) {
  for (const Case& c : kCases) {
    EXPECT_EQ(summary(tag(c.typed)), summary(c.expected)) << "\"" << c.typed << "\": " << c.why;
  }
}

TEST_F(TaggingTest, EveryOutputButNegPositionIsRecomputed) {
  // WON'T is the highest-numbered entry found, though NOTHING comes later.
  TagResult result = tag("I can't and I won't, really nothing");
  ASSERT_EQ(result.negPosition, 16);
  result.fexCount = result.pejCount = result.goodScore = 9;
  tagInto(result, "hello");
  EXPECT_EQ(summary(result), summary(TagResult{.tagString = "BRI-", .negPosition = 16}));
}

// The diagnostic reply: one line per entry found, list after list, the
// feel-like line after its list, none for the pejorative.
const char* const kDiagnosticReply = "I NEVER FEEL LIKE A FIERCE IDIOT";
const char* const kDiagnosticLines =
    "NEG(N) =  8  NEVER\r\n"
    "FEX(N) =  72  FIERCE\r\n"
    "FED    =  FEEL LIKE\r\n"
    "FBX(N) =  140  FIERCE\r\n"
    "FBX(N) =  180  IDIOT\r\n";

TEST_F(TaggingTest, DiagnosticModePPrintsEachEntryFound) {
  tag(kDiagnosticReply, "P");
  EXPECT_EQ(port->bytes(), kDiagnosticLines);
  port->clearBytes();
  tag("I feel like a fierce dream", "P");
  EXPECT_EQ(port->bytes(),
            "FEX(N) =  56  DREAM\r\n"
            "FEX(N) =  72  FIERCE\r\n"
            "FED    =  FEEL LIKE\r\n"
            "FBX(N) =  140  FIERCE\r\n"
            "FBD    =  FEEL LIKE\r\n");
  port->clearBytes();
  tag("It was terrible, a boon, viva", "P");
  EXPECT_EQ(port->bytes(),
            "NEG(N) =  20 TERRIBLE\r\n"
            "FED(N) =  157 VIV\r\n"
            "FBD(N) =  285  TERRI\r\n");
  EXPECT_TRUE(errors.numbers.empty());
}

TEST_F(TaggingTest, OtherDiagnosticModesPrintNothing) {
  for (std::string_view mode : {"N", "Y"}) {
    tag(kDiagnosticReply, mode);
    EXPECT_EQ(port->bytes(), "") << mode;
  }
}

TEST_F(TaggingTest, AFailingLineGoesToRecoveryAndTheNextIsStillTried) {
  port->failWith(kErrorOutOfPaper, 1);
  TagResult result = tag(kDiagnosticReply, "P");
  EXPECT_EQ(errors.numbers, std::vector<int>{kErrorOutOfPaper});
  EXPECT_EQ(port->bytes(),
            std::string(kDiagnosticLines).substr(sizeof("NEG(N) =  8  NEVER\r\n") - 1));
  EXPECT_EQ(result.tagString, "NEG-EGO-FEX-FED-FBX-PEJ-");
}

TEST_F(TaggingTest, APrinterThatAlwaysFailsCostsEveryLineButNoResult) {
  port->failWith(kErrorDeviceTimeout);
  TagResult result = tag(kDiagnosticReply, "P");
  EXPECT_EQ(errors.numbers, std::vector<int>(5, kErrorDeviceTimeout));
  EXPECT_EQ(summary(result), summary(tag(kDiagnosticReply)));
}

// Counts taken entry by entry with find(), the plain way.
TagResult plainCounts(const WordLists& words, const std::string& typed, int& lines) {
  ReplyRecord reply;
  setReply(reply, typed);
  TagResult t;
  auto count = [&](WordList list) {
    int n = 0;
    for (int i = 1; i <= words.size(list); ++i)
      if (int at = find(reply.paddedUpper, words.entry(list, i)); at > 0) {
        ++n;
        if (list == WordList::Negation) {
          t.lastNegIndex = i;
          t.negPosition = at;
        }
      }
    return n;
  };
  t.negCount = count(WordList::Negation);
  t.fexCount = count(WordList::Bright);
  t.fedCount = count(WordList::GoodFeeling);
  t.fbxCount = count(WordList::Dark);
  t.fbdCount = count(WordList::BadFeeling);
  t.pejCount = count(WordList::Pejorative);
  lines = t.negCount + t.fexCount + t.fedCount + t.fbxCount + t.fbdCount;
  return t;
}

// Any reply the editor can deliver, and some it cannot, is read safely, and
// every entry is found exactly where find() finds it.
TEST_F(TaggingTest, AnyReplyIsReadAndEveryEntryFoundAsFindFindsIt) {
  std::mt19937 random(1234);
  std::vector<std::string> pieces;
  for (const auto& list : words.lists) pieces.insert(pieces.end(), list.begin(), list.end());
  const std::string separators = " ,.!?'-";
  auto pick = [&](std::size_t n) {
    return std::uniform_int_distribution<std::size_t>(0, n - 1)(random);
  };
  for (int round = 0; round < 3000; ++round) {
    std::string typed;
    const std::size_t limit = round % 100 == 0 ? 300 : 1 + pick(76);
    while (typed.size() < limit) {
      switch (pick(4)) {
        case 0:
          typed += pieces[pick(pieces.size())];
          break;
        case 1:
          typed += separators[pick(separators.size())];
          break;
        case 2:
          typed += static_cast<char>(round % 10 == 0 ? pick(256) : 32 + pick(95));
          break;
        default:
          typed += "FEEL LIKE";
          break;
      }
    }
    typed.resize(limit);
    if (round % 3 == 0) typed = lowerCase(typed);

    int lines = 0;
    const TagResult plain = plainCounts(words, typed, lines);
    port->clearBytes();
    TagResult result = tag(typed, "P");
    SCOPED_TRACE("\"" + typed + "\"");
    EXPECT_EQ(result.lastNegIndex, plain.lastNegIndex);
    EXPECT_EQ(result.negPosition, plain.negPosition);
    EXPECT_EQ(result.negCount, plain.negCount % 2 == 1 ? plain.negCount : 0);
    EXPECT_EQ(result.fexCount, plain.fexCount);
    EXPECT_GE(result.fedCount - plain.fedCount, 0);
    EXPECT_LE(result.fedCount - plain.fedCount, 1);
    EXPECT_EQ(result.fbxCount, plain.fbxCount);
    EXPECT_GE(result.fbdCount - plain.fbdCount, 0);
    EXPECT_LE(result.fbdCount - plain.fbdCount, 1);
    EXPECT_EQ(result.pejCount, plain.pejCount);
    const int feelLikeLines = result.fedCount - plain.fedCount + result.fbdCount - plain.fbdCount;
    std::size_t lineEnds = 0;
    for (std::size_t at = port->bytes().find("\r\n"); at != std::string::npos;
         at = port->bytes().find("\r\n", at + 2))
      ++lineEnds;
    EXPECT_EQ(lineEnds, static_cast<std::size_t>(lines + feelLikeLines));
  }
}

}  // namespace
}  // namespace ponder
