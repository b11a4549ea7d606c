#pragma once
// Random replies for the property tests of tagging: made of the texts tagging
// looks for, whole and cut, glued to letters or set apart by blanks and
// punctuation, so that every kind of entry meets every kind of neighbour.

#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/entry_matcher.h"
#include "analysis/word_list_data.h"
#include "analysis/word_lists.h"
#include "platform/text.h"

namespace ponder::testing {

class RandomReplies {
 public:
  explicit RandomReplies(unsigned seed = 1234) : random_(seed) {
    for (const auto& list : word_data::kBuiltIn)
      pieces_.insert(pieces_.end(), list.begin(), list.end());
    for (const TagPhrase& phrase : kTagPhrases) pieces_.emplace_back(phrase.text);
    pieces_.emplace_back(kEgoText);
    pieces_.emplace_back(kFeelLike);
  }

  // Reply number `round`: mostly 1 to 76 characters, now and then longer than
  // the editor allows, with bytes of every value or lower case mixed in.
  std::string next(int round) {
    std::string typed;
    const std::size_t limit = round % 100 == 0 ? 300 : 1 + pick(76);
    while (typed.size() < limit) {
      switch (pick(6)) {
        case 0:
        case 1:
          typed += pieces_[pick(pieces_.size())];
          break;
        case 2: {  // a piece without its outer blanks, or cut short at either end
          std::string_view piece = pieces_[pick(pieces_.size())];
          const std::size_t from = pick(3) == 0 ? pick(piece.size()) : piece.front() == ' ';
          const std::size_t to = pick(3) == 0 ? from + pick(piece.size() - from + 1)
                                              : piece.size() - (piece.back() == ' ');
          if (to > from) typed += piece.substr(from, to - from);
          break;
        }
        case 3:
          typed += kSeparators[pick(kSeparators.size())];
          break;
        case 4:
          typed += static_cast<char>(round % 10 == 0 ? pick(256) : 'A' + pick(26));
          break;
        default:
          typed += ' ';
          break;
      }
    }
    typed.resize(limit);
    if (round % 3 == 0) typed = lowerCase(typed);
    return typed;
  }

 private:
  static constexpr std::string_view kSeparators = " ,.!?'-";

  std::size_t pick(std::size_t n) {
    return std::uniform_int_distribution<std::size_t>(0, n - 1)(random_);
  }

  std::mt19937 random_;
  std::vector<std::string> pieces_;
};

}  // namespace ponder::testing
