#pragma once
// The six built-in word lists, entries numbered from 1.

#include <array>
#include <string>
#include <vector>

namespace ponder {

enum class WordList { Negation, Bright, GoodFeeling, Dark, BadFeeling, Pejorative };
inline constexpr int kWordListCount = static_cast<int>(WordList::Pejorative) + 1;

struct WordLists {
  std::array<std::vector<std::string>, kWordListCount> lists;

  // Entry `index` (1 to size) of `list`, blanks included.
  const std::string& entry(WordList list, int index) const {
    return lists[static_cast<std::size_t>(list)][static_cast<std::size_t>(index - 1)];
  }
  int size(WordList list) const {
    return static_cast<int>(lists[static_cast<std::size_t>(list)].size());
  }
};

// Fills the six lists from the built-in data, in the order of WordList.
void loadWordLists(WordLists& words);

}  // namespace ponder
