// The built-in vocabulary: entries that would be counted twice, and the
// entries other parts of the program rely on, at their numbers.

#include "analysis/word_lists.h"

#include <gtest/gtest.h>

#include <string>

namespace ponder {
namespace {

constexpr const char* kListNames[] = {"negation", "bright",      "good feeling",
                                      "dark",     "bad feeling", "pejorative"};

// An entry inside another of its own list would count that word twice.
TEST(WordLists, NoEntryStandsInsideAnotherOfItsList) {
  for (int l = 0; l < kWordListCount; ++l) {
    const auto list = static_cast<WordList>(l);
    const int size = wordListSize(list);
    for (int i = 1; i <= size; ++i)
      for (int j = 1; j <= size; ++j)
        if (i != j) {
          EXPECT_EQ(wordEntry(list, j).find(wordEntry(list, i)), std::string::npos)
              << kListNames[l] << " " << i << " \"" << wordEntry(list, i) << "\" in " << j << " \""
              << wordEntry(list, j) << "\"";
        }
  }
}

// Entry numbers reach the printer, lastNegIndex and the negation echo, so a
// shifted entry is a fault even when the list still has the right size.
TEST(WordLists, EntriesStandAtTheirNumbers) {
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
    EXPECT_EQ(wordEntry(e.list, e.index), e.entry)
        << "list " << static_cast<int>(e.list) << " entry " << e.index;
}

}  // namespace
}  // namespace ponder
