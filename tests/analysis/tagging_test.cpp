// Feature tagging: tags, negation results, feeling scores and the word hits.

#include "analysis/tagging.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "analysis/tag_summary.h"
#include "analysis/word_list_data.h"
#include "platform/text.h"

namespace ponder {
namespace {

using testing::tagSummary;

// tag() starts from a new TagResult, while tagInto() reuses the caller's, which lets a test see
// what an earlier reply leaves behind.
class TaggingTest : public ::testing::Test {
 protected:
  TaggingTest() = default;

  TagResult tag(const std::string& typed) {
    TagResult result;
    tagInto(result, typed);
    return result;
  }

  void tagInto(TagResult& result, const std::string& typed) {
    // This record is gone once the function returns, so the word hits that tests read afterwards
    // must view the word lists and not the reply.
    ReplyRecord reply;
    setReply(reply, typed);
    tagReply(reply, result);
  }
};

// One reply with the full result it must give; `why` is printed only when the comparison fails.
struct Case {
  std::string typed;
  TagResult expected;
  const char* why;
};

// Has to stand before kCases, whose rows copy it while they are initialized. The parentheses
// matter too: with braces the string would hold two characters instead of sixty.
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
     "FEEL LIKE after one word makes the bright word a good feeling"},
    {"FEEL LIKE A FIGHT",
     {.tagString = "FBX-", .fbxCount = 1, .badScore = 1},
     "FEEL LIKE as the first words leaves the dark word alone"},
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
     "a word both bright and dark after FEEL LIKE is felt both ways"},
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
     "after a negation, FEEL LIKE makes a good feeling of the bright word but no bad one"},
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

// The FEEL LIKE rows follow the AND of two positions that plainTagReply spells out. In "I NEVER
// FEEL LIKE A FIERCE IDIOT" the phrase starts at 10 of the padded text. FEX stands at 9 in the tag
// string, and 9 & 10 is 8, so FED is added; FBX stands at 17, and 17 & 10 is 0, so FBD is not.
TEST_F(TaggingTest, RepliesGetTheirTagsCountsAndScores) {
  for (const Case& c : kCases) {
    EXPECT_EQ(tagSummary(tag(c.typed)), tagSummary(c.expected))
        << "\"" << c.typed << "\": " << c.why;
  }
}

TEST_F(TaggingTest, EveryOutputButNegPositionIsRecomputed) {
  // WON'T is the highest-numbered entry found, though NOTHING comes later.
  TagResult result = tag("I can't and I won't, really nothing");
  // WON'T starts at 16 of the padded text. The test stops here if that fails, because the last
  // comparison relies on this value being left over.
  ASSERT_EQ(result.negPosition, 16);
  // "hello" yields 0 for all three, so a field that is skipped or only added to would still show
  // at least 9.
  result.fexCount = result.pejCount = result.goodScore = 9;
  tagInto(result, "hello");
  // "hello" holds no negation, so nothing sets negPosition and the 16 of the earlier reply stays.
  EXPECT_EQ(tagSummary(result), tagSummary(TagResult{.tagString = "BRI-", .negPosition = 16}));
}

// Indexed by the value of WordList, so the names must keep the order of its enumerators or the
// hits are printed under the wrong list.
constexpr const char* kListNames[] = {"negation", "bright",      "good feeling",
                                      "dark",     "bad feeling", "pejorative"};

std::string hitsText(const std::vector<WordHit>& hits) {
  std::string text;
  for (const WordHit& hit : hits) {
    text += kListNames[static_cast<std::size_t>(hit.list)];
    // A hit of the feel-like rule stands for no list entry, so it is printed without number or
    // text.
    text += hit.feelLike()
                ? " feel like"
                : " " + std::to_string(hit.index) + " \"" + std::string(hit.entry) + "\"";
    text += "\n";
  }
  return text;
}

// List after list and by number within each, the feel-like rule after the
// list whose count it raised.
TEST_F(TaggingTest, WordHitsComeInListOrder) {
  // Each expected line holds the list, the entry's 1-based number in it and the entry's text with
  // its blanks. Adding or moving entries in a word list shifts these numbers.
  struct HitCase {
    const char* typed;
    const char* hits;
  } cases[] = {
      {"I NEVER FEEL LIKE A FIERCE IDIOT",
       "negation 8 \" NEVER\"\n"
       "bright 72 \" FIERCE\"\n"
       "good feeling feel like\n"
       "dark 140 \" FIERCE\"\n"
       "dark 180 \" IDIOT\"\n"
       "pejorative 12 \" IDIOT\"\n"},
      {"I feel like a fierce dream",
       "bright 56 \" DREAM\"\n"
       "bright 72 \" FIERCE\"\n"
       "good feeling feel like\n"
       "dark 140 \" FIERCE\"\n"
       "bad feeling feel like\n"},
      {"It was terrible, a boon, viva",
       "negation 20 \"TERRIBLE\"\n"
       "good feeling 157 \"VIV\"\n"
       "bad feeling 285 \" TERRI\"\n"},
      {"hello", ""},
  };
  for (const HitCase& c : cases) EXPECT_EQ(hitsText(tag(c.typed).wordHits), c.hits) << c.typed;
}

TEST_F(TaggingTest, WordHitsAreOnlyThoseOfTheLastReply) {
  // This leaves six hits in the result. If they were not cleared, they would stand before the
  // single BOON hit expected below.
  TagResult result = tag("I NEVER FEEL LIKE A FIERCE IDIOT");
  tagInto(result, "a boon truly");
  EXPECT_EQ(hitsText(result.wordHits), "bright 28 \" BOON \"\n");
}

// Counts and hits taken entry by entry with find(), the plain way; the
// feel-like rule is left out.
TagResult plainCounts(const std::string& typed) {
  ReplyRecord reply;
  setReply(reply, typed);
  TagResult t;
  // Counts an entry once however often it occurs, because find() gives just one position per
  // entry.
  auto count = [&](WordList list) {
    int n = 0;
    for (int i = 1; i <= wordListSize(list); ++i)
      if (int at = find(reply.paddedUpper, wordEntry(list, i)); at > 0) {
        ++n;
        t.wordHits.push_back({list, i, wordEntry(list, i)});
        if (list == WordList::Negation) {
          t.lastNegIndex = i;
          t.negPosition = at;
        }
      }
    return n;
  };
  // This stays the raw number of negations, even or odd; the caller applies the rule that even
  // numbers cancel. The calls run in the order in which tagReply lists its hits, because the
  // caller compares the two hit vectors element by element.
  t.negCount = count(WordList::Negation);
  t.fexCount = count(WordList::Bright);
  t.fedCount = count(WordList::GoodFeeling);
  t.fbxCount = count(WordList::Dark);
  t.fbdCount = count(WordList::BadFeeling);
  t.pejCount = count(WordList::Pejorative);
  return t;
}

// Any reply the editor can deliver, and some it cannot, is read safely, and
// every entry is found exactly where find() finds it.
TEST_F(TaggingTest, AnyReplyIsReadAndEveryEntryFoundAsFindFindsIt) {
  // The fixed seed gives the same replies on each run with one standard library; the distribution
  // below may draw differently in another.
  std::mt19937 random(1234);
  std::vector<std::string> pieces;
  for (const auto& list : word_data::kBuiltIn)
    pieces.insert(pieces.end(), list.begin(), list.end());
  const std::string separators = " ,.!?'-";
  // The bounds of the distribution are inclusive, hence n - 1. `n` must be at least 1, since 0
  // would wrap round to the largest size.
  auto pick = [&](std::size_t n) {
    return std::uniform_int_distribution<std::size_t>(0, n - 1)(random);
  };
  for (int round = 0; round < 3000; ++round) {
    std::string typed;
    // Every 100th round builds a reply of 300 characters, the others 1 to 76.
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
          // Every 10th round draws from all 256 byte values; otherwise 32 + 0..94 gives the
          // printable ASCII characters 32 to 126.
          typed += static_cast<char>(round % 10 == 0 ? pick(256) : 32 + pick(95));
          break;
        default:
          typed += "FEEL LIKE";
          break;
      }
    }
    // The last piece may run past the limit. Cutting it gives the exact length and often leaves a
    // broken entry at the end, which must match only if find() says so.
    typed.resize(limit);
    // The list entries are in capitals, so these rounds also depend on setReply raising the
    // reply's case.
    if (round % 3 == 0) typed = lowerCase(typed);

    const TagResult plain = plainCounts(typed);
    TagResult result = tag(typed);
    // Adds the reply to the message of any check that fails before this round ends.
    SCOPED_TRACE("\"" + typed + "\"");
    EXPECT_EQ(result.lastNegIndex, plain.lastNegIndex);
    // Both results started out new, so without a negation the two positions are equal at their
    // default.
    EXPECT_EQ(result.negPosition, plain.negPosition);
    // Three negations stay 3, while four become 0.
    EXPECT_EQ(result.negCount, plain.negCount % 2 == 1 ? plain.negCount : 0);
    EXPECT_EQ(result.fexCount, plain.fexCount);
    // plainCounts leaves out the feel-like rule, which adds at most one to this count, so the
    // difference can only be 0 or 1.
    EXPECT_GE(result.fedCount - plain.fedCount, 0);
    EXPECT_LE(result.fedCount - plain.fedCount, 1);
    EXPECT_EQ(result.fbxCount, plain.fbxCount);
    EXPECT_GE(result.fbdCount - plain.fbdCount, 0);
    EXPECT_LE(result.fbdCount - plain.fbdCount, 1);
    EXPECT_EQ(result.pejCount, plain.pejCount);
    // The rule's own hits are set apart, because plainCounts has none and the vectors could not be
    // equal with them inside.
    std::vector<WordHit> entries;
    int feelLikes = 0;
    for (const WordHit& hit : result.wordHits) {
      if (hit.feelLike())
        ++feelLikes;
      else
        entries.push_back(hit);
    }
    EXPECT_EQ(entries, plain.wordHits);
    // Ties the hits to the counts: each point the rule added must have exactly one feel-like hit,
    // and no such hit may appear without a point.
    EXPECT_EQ(feelLikes, result.fedCount - plain.fedCount + result.fbdCount - plain.fbdCount);
  }
}

}  // namespace
}  // namespace ponder
