#pragma once
// The built-in texts of the six word lists, readable at compile time so that
// the entry matcher can build its tables from them.

#include <array>
#include <cstddef>
#include <span>
#include <string_view>

#include "analysis/word_lists.h"

namespace ponder::word_data {

inline constexpr std::string_view kNegationWords[] = {
#include "analysis/negation_words.inc"
};
inline constexpr std::string_view kBrightWords[] = {
#include "analysis/bright_words.inc"
};
inline constexpr std::string_view kGoodFeelingWords[] = {
#include "analysis/good_feeling_words.inc"
};
inline constexpr std::string_view kDarkWords[] = {
#include "analysis/dark_words.inc"
};
inline constexpr std::string_view kBadFeelingWords[] = {
#include "analysis/bad_feeling_words.inc"
};
inline constexpr std::string_view kPejorativeWords[] = {
#include "analysis/pejorative_words.inc"
};

// A slip in a data file shows up here rather than as a shifted entry number.
static_assert(std::size(kNegationWords) == 23);
static_assert(std::size(kBrightWords) == 188);
static_assert(std::size(kGoodFeelingWords) == 164);
static_assert(std::size(kDarkWords) == 326);
static_assert(std::size(kBadFeelingWords) == 326);
static_assert(std::size(kPejorativeWords) == 23);

// The lists in the order of WordList.
inline constexpr std::array<std::span<const std::string_view>, kWordListCount> kBuiltIn{
    kNegationWords, kBrightWords, kGoodFeelingWords, kDarkWords, kBadFeelingWords, kPejorativeWords,
};

}  // namespace ponder::word_data
