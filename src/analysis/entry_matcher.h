#pragma once
// Every text that feature tagging looks for in a reply, found in one pass:
// the entries of the six word lists, the past, future and uncertainty phrases,
// "I " and "FEEL LIKE". The result is what a find() of each text on its own
// would tell: whether it occurs and, where tagging needs it, where first.

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "analysis/word_list_data.h"
#include "analysis/word_lists.h"

namespace ponder {

enum class PhraseTag { Past, Future, Uncertain };
inline constexpr int kPhraseTagCount = 3;

// The texts a tag phrase can be searched in.
enum class SearchedText { ReplyUpper, PaddedUpper };

struct TagPhrase {
  PhraseTag tag;
  std::string_view text;
  SearchedText searchedIn;
};

// Past, future and uncertainty phrases, each with the text it is looked for in.
inline constexpr std::array<TagPhrase, 19> kTagPhrases{{
    {PhraseTag::Past, " WAS ", SearchedText::PaddedUpper},
    {PhraseTag::Past, " WERE ", SearchedText::PaddedUpper},
    {PhraseTag::Past, " BEEN ", SearchedText::PaddedUpper},
    {PhraseTag::Past, "USED TO BE ", SearchedText::PaddedUpper},
    {PhraseTag::Future, " WILL ", SearchedText::PaddedUpper},
    {PhraseTag::Future, " GOING TO ", SearchedText::PaddedUpper},
    {PhraseTag::Future, " SOMEDAY ", SearchedText::PaddedUpper},
    {PhraseTag::Future, " TOMORROW ", SearchedText::PaddedUpper},
    {PhraseTag::Future, " MANANA ", SearchedText::PaddedUpper},
    {PhraseTag::Uncertain, "PERHAPS", SearchedText::ReplyUpper},
    {PhraseTag::Uncertain, "MAYBE", SearchedText::ReplyUpper},
    {PhraseTag::Uncertain, " POSSIBLY", SearchedText::ReplyUpper},
    {PhraseTag::Uncertain, "COULD BE", SearchedText::ReplyUpper},
    {PhraseTag::Uncertain, "BE POSSIBLE", SearchedText::PaddedUpper},
    {PhraseTag::Uncertain, " FEASIBLE", SearchedText::ReplyUpper},
    {PhraseTag::Uncertain, "UNSURE", SearchedText::ReplyUpper},
    {PhraseTag::Uncertain, "UNCERTAIN", SearchedText::ReplyUpper},
    {PhraseTag::Uncertain, "DOUBTFUL", SearchedText::ReplyUpper},
    {PhraseTag::Uncertain, "DON'T KNOW", SearchedText::ReplyUpper},
}};

// A word ending in I: the first-person test.
inline constexpr std::string_view kEgoText = "I ";
inline constexpr std::string_view kFeelLike = "FEEL LIKE";

// The word-list entries numbered one after the other, list after list: the
// number each list starts at, counted from the lists themselves.
inline constexpr std::array<int, kWordListCount + 1> kFirstEntryOfList = [] {
  std::array<int, kWordListCount + 1> first{};
  for (std::size_t list = 0; list < word_data::kBuiltIn.size(); ++list)
    first[list + 1] = first[list] + static_cast<int>(word_data::kBuiltIn[list].size());
  return first;
}();
inline constexpr int kWordEntryCount = kFirstEntryOfList.back();

// The bytes the texts are made of: A to Z, the blank and the apostrophe each
// have a class of their own; all the others, which no text contains, share
// kOtherByteClass.
inline constexpr std::size_t kByteClassCount = 29;
inline constexpr std::uint8_t kOtherByteClass = 28;
inline constexpr std::array<std::uint8_t, 256> kByteClassOf = [] {
  std::array<std::uint8_t, 256> classes{};
  classes.fill(kOtherByteClass);
  for (int c = 'A'; c <= 'Z'; ++c)
    classes[static_cast<std::size_t>(c)] = static_cast<std::uint8_t>(c - 'A');
  classes[' '] = 26;
  classes['\''] = 27;
  return classes;
}();

struct EntryMatches {
  // One bit per word-list entry found, in the numbering above.
  std::array<std::uint64_t, (kWordEntryCount + 63) / 64> found{};
  std::array<int, kWordListCount> counts{};     // entries found in each list
  int lastNegIndex = 0;                         // highest-numbered negation entry found, 0 if none
  int negPosition = 0;                          // its first position in paddedUpper, 0 if none
  std::array<bool, kPhraseTagCount> phrases{};  // some phrase of the tag found
  bool ego = false;                             // kEgoText occurs
  int feelLikePosition = 0;                     // first position of kFeelLike, 0 if absent

  bool has(WordList list, int index) const {
    const auto bit =
        static_cast<std::size_t>(kFirstEntryOfList[static_cast<std::size_t>(list)] + index - 1);
    return (found[bit / 64] >> (bit % 64) & 1) != 0;
  }
  int count(WordList list) const { return counts[static_cast<std::size_t>(list)]; }
  bool phrase(PhraseTag tag) const { return phrases[static_cast<std::size_t>(tag)]; }

  // Calls visit(index) for each entry of `list` found, index ascending.
  template <class Visit>
  void forEachFound(WordList list, Visit&& visit) const {
    const int first = kFirstEntryOfList[static_cast<std::size_t>(list)];
    const int end = kFirstEntryOfList[static_cast<std::size_t>(list) + 1];
    for (int word = first / 64; word * 64 < end; ++word) {
      std::uint64_t bits = found[static_cast<std::size_t>(word)];
      if (word * 64 < first) bits &= ~std::uint64_t{0} << (first - word * 64);
      if (end - word * 64 < 64) bits &= (std::uint64_t{1} << (end - word * 64)) - 1;
      for (; bits != 0; bits &= bits - 1) visit(word * 64 + std::countr_zero(bits) - first + 1);
    }
  }
};

// Looks for every text above in `paddedUpper`, the upper-cased reply with one
// blank added at each end; a phrase searched in replyUpper counts only where
// it lies between those two blanks. The texts are the built-in ones, fixed
// when the program is compiled.
EntryMatches matchEntries(std::string_view paddedUpper);

}  // namespace ponder
