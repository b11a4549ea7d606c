// The built-in vocabulary: sizes, shapes and the entries other steps rely on.

#include "analysis/word_lists.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace ponder {
namespace {

struct ListShape {
  WordList list;
  const char* name;
  int size;
  std::size_t minLength;
  std::size_t maxLength;
};

constexpr ListShape kShapes[] = {
    {WordList::Negation, "negation", 23, 3, 11},
    {WordList::Bright, "bright", 188, 3, 11},
    {WordList::GoodFeeling, "good feeling", 164, 3, 11},
    {WordList::Dark, "dark", 326, 3, 11},
    {WordList::BadFeeling, "bad feeling", 326, 3, 11},
    {WordList::Pejorative, "pejorative", 23, 4, 9},
};

class WordListsTest : public ::testing::Test {
 protected:
  void SetUp() override { loadWordLists(words); }
  WordLists words;
};

TEST_F(WordListsTest, EveryListHasItsSizeLengthsAndCharacters) {
  for (const ListShape& shape : kShapes) {
    SCOPED_TRACE(shape.name);
    ASSERT_EQ(words.size(shape.list), shape.size);
    for (int i = 1; i <= shape.size; ++i) {
      const std::string& entry = words.entry(shape.list, i);
      SCOPED_TRACE("entry " + std::to_string(i) + " \"" + entry + "\"");
      EXPECT_GE(entry.size(), shape.minLength);
      EXPECT_LE(entry.size(), shape.maxLength);
      EXPECT_TRUE(std::all_of(entry.begin(), entry.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || c == '\'' || c == ' ';
      }));
    }
  }
}

// An entry inside another of its own list would count that word twice.
TEST_F(WordListsTest, NoEntryStandsInsideAnotherOfItsList) {
  for (const ListShape& shape : kShapes) {
    for (int i = 1; i <= shape.size; ++i)
      for (int j = 1; j <= shape.size; ++j)
        if (i != j) {
          EXPECT_EQ(words.entry(shape.list, j).find(words.entry(shape.list, i)), std::string::npos)
              << shape.name << " " << i << " \"" << words.entry(shape.list, i) << "\" in " << j
              << " \"" << words.entry(shape.list, j) << "\"";
        }
  }
}

TEST_F(WordListsTest, PejorativesHaveTheirBlankForms) {
  int wholeWords = 0, wordStarts = 0, wordEnds = 0;
  for (int i = 1; i <= words.size(WordList::Pejorative); ++i) {
    const std::string& entry = words.entry(WordList::Pejorative, i);
    const bool leading = entry.front() == ' ';
    const bool trailing = entry.back() == ' ';
    EXPECT_EQ(entry.find(' ', 1), trailing ? entry.size() - 1 : std::string::npos)
        << "one word each: \"" << entry << "\"";
    if (leading && trailing) ++wholeWords;
    if (leading && !trailing) ++wordStarts;
    if (!leading && trailing) ++wordEnds;
  }
  EXPECT_EQ(wholeWords, 3);
  EXPECT_EQ(wordStarts, 19);
  EXPECT_EQ(wordEnds, 1);
}

// Entry numbers reach the printer, lastNegIndex and the negation echo, so a
// shifted entry is a fault even when the list still has the right size.
TEST_F(WordListsTest, EntriesStandAtTheirNumbers) {
  struct Expected {
    WordList list;
    int index;
    const char* entry;
  };
  const Expected expected[] = {
      {WordList::Negation, 1, " AWFUL"},       {WordList::Negation, 12, " NOT "},
      {WordList::Negation, 16, "NO CHANCE"},   {WordList::Negation, 23, "WOULDN'T"},
      {WordList::Bright, 1, " ABSOL"},         {WordList::Bright, 72, " FIERCE"},
      {WordList::Bright, 85, "GLOW "},         {WordList::Bright, 125, " POOR"},
      {WordList::Bright, 188, " WORK"},        {WordList::GoodFeeling, 1, " ADMIR"},
      {WordList::GoodFeeling, 11, "IN AWE "},  {WordList::GoodFeeling, 157, "VIV"},
      {WordList::GoodFeeling, 164, " ZEST"},   {WordList::Dark, 1, "ABAND"},
      {WordList::Dark, 24, "DBEAT "},          {WordList::Dark, 50, "BUM "},
      {WordList::Dark, 140, " FIERCE"},        {WordList::Dark, 326, " ZOO"},
      {WordList::BadFeeling, 1, " ABOMI"},     {WordList::BadFeeling, 14, " AWFUL"},
      {WordList::BadFeeling, 180, "IN MISE"},  {WordList::BadFeeling, 212, " POOR"},
      {WordList::BadFeeling, 304, " USELESS"}, {WordList::BadFeeling, 326, " WRONG"},
  };
  for (const Expected& e : expected)
    EXPECT_EQ(words.entry(e.list, e.index), e.entry)
        << "list " << static_cast<int>(e.list) << " entry " << e.index;
}

}  // namespace
}  // namespace ponder
