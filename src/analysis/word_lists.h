#pragma once
// The six built-in word lists, entries numbered from 1. The lists are fixed
// data: the entry matcher's tables are compiled from the same texts.

#include <span>
#include <string_view>

namespace ponder {

enum class WordList { Negation, Bright, GoodFeeling, Dark, BadFeeling, Pejorative };
inline constexpr int kWordListCount = static_cast<int>(WordList::Pejorative) + 1;

// Every entry of `list`, in the order of their numbers, blanks included.
std::span<const std::string_view> wordListEntries(WordList list);

// The number of entries in `list`.
inline int wordListSize(WordList list) {
  return static_cast<int>(wordListEntries(list).size());
}

// Entry `index` (1 to wordListSize(list)) of `list`, blanks included.
inline std::string_view wordEntry(WordList list, int index) {
  return wordListEntries(list)[static_cast<std::size_t>(index - 1)];
}

}  // namespace ponder
