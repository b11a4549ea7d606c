#include "analysis/word_lists.h"

#include "analysis/word_list_data.h"

namespace ponder {

void loadWordLists(WordLists& words) {
  for (std::size_t list = 0; list < word_data::kBuiltIn.size(); ++list)
    words.lists[list].assign(word_data::kBuiltIn[list].begin(), word_data::kBuiltIn[list].end());
}

}  // namespace ponder
