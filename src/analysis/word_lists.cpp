#include "analysis/word_lists.h"

#include <span>
#include <string_view>

namespace ponder {
namespace {

constexpr std::string_view kNegationWords[] = {
#include "analysis/negation_words.inc"
};
constexpr std::string_view kBrightWords[] = {
#include "analysis/bright_words.inc"
};
constexpr std::string_view kGoodFeelingWords[] = {
#include "analysis/good_feeling_words.inc"
};
constexpr std::string_view kDarkWords[] = {
#include "analysis/dark_words.inc"
};
constexpr std::string_view kBadFeelingWords[] = {
#include "analysis/bad_feeling_words.inc"
};
constexpr std::string_view kPejorativeWords[] = {
#include "analysis/pejorative_words.inc"
};

// A slip in a data file shows up here rather than as a shifted entry number.
static_assert(std::size(kNegationWords) == 23);
static_assert(std::size(kBrightWords) == 188);
static_assert(std::size(kGoodFeelingWords) == 164);
static_assert(std::size(kDarkWords) == 326);
static_assert(std::size(kBadFeelingWords) == 326);
static_assert(std::size(kPejorativeWords) == 23);

void fill(std::vector<std::string>& list, std::span<const std::string_view> data) {
  list.assign(data.begin(), data.end());
}

}  // namespace

void loadWordLists(WordLists& words) {
  auto& lists = words.lists;
  fill(lists[static_cast<std::size_t>(WordList::Negation)], kNegationWords);
  fill(lists[static_cast<std::size_t>(WordList::Bright)], kBrightWords);
  fill(lists[static_cast<std::size_t>(WordList::GoodFeeling)], kGoodFeelingWords);
  fill(lists[static_cast<std::size_t>(WordList::Dark)], kDarkWords);
  fill(lists[static_cast<std::size_t>(WordList::BadFeeling)], kBadFeelingWords);
  fill(lists[static_cast<std::size_t>(WordList::Pejorative)], kPejorativeWords);
}

}  // namespace ponder
