/*
 * Looks a list up by its enum value, copying no text.
 */
#include "analysis/word_lists.h"

#include "analysis/word_list_data.h"

namespace ponder {

std::span<const std::string_view> wordListEntries(WordList list) {
  return word_data::kBuiltIn[static_cast<std::size_t>(list)];
}

}  // namespace ponder
