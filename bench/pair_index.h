#pragma once
// The index tagging searched with before the one-pass matcher, kept as a
// baseline for the tagging benchmark: per reply, which pairs of adjacent byte
// classes occur and a position mask per class, then find() behind a quick
// test for each of the 1,071 texts.

#include <array>
#include <bit>
#include <cstdint>
#include <string_view>

#include "analysis/entry_matcher.h"
#include "analysis/reply.h"
#include "platform/text.h"

namespace ponder::bench {
namespace pair_index {

// The byte classes of the matcher, the other bytes sharing kOtherByteClass;
// all fit in five bits.
static_assert(kByteClassCount <= 32);

inline std::uint8_t byteClass(char c) {
  return kByteClassOf[static_cast<unsigned char>(c)];
}

// 1050 entries are searched in the same short text on every reply, so the text
// is indexed once: which pairs of adjacent byte classes occur in it, and for
// each class a bit for every position it stands at. Nearly every entry falls
// out at once, because it is longer than the text or the text lacks its
// first, second or last pair; the few left are matched where the shifted
// position masks of all their bytes overlap (shift-and). Gives exactly what
// find() gives; needles with other bytes and texts too long for the masks are
// left to find().
class TextIndex {
 public:
  static constexpr std::size_t kMaxLength = 128;

  explicit TextIndex(std::string_view text) : text_(text), indexed_(text.size() <= kMaxLength) {
    if (!indexed_) return;
    for (std::size_t i = 0; i < text.size(); ++i) {
      masks_[byteClass(text[i])].word[i / 64] |= std::uint64_t{1} << (i % 64);
      if (i + 1 < text.size()) pairs_[pairNumber(text[i], text[i + 1])] = 1;
    }
  }

  // False only when `needle` is certainly absent; cheap enough to run on
  // every entry before find().
  bool mayContain(std::string_view needle) const {
    const std::size_t n = needle.size();
    if (!indexed_ || n < 2) return true;
    // The second pair first: it turns most entries away, being the first
    // letters of a word rather than a blank and a common initial.
    if (n > text_.size()) return false;
    if (n == 2) return hasPair(needle[0], needle[1]);
    return hasPair(needle[1], needle[2]) && hasPair(needle[n - 2], needle[n - 1]) &&
           hasPair(needle[0], needle[1]);
  }

  // find() behind the quick test.
  int position(std::string_view needle) const { return mayContain(needle) ? find(needle) : 0; }

  // 1-based position of the first occurrence of `needle`, 0 when absent.
  int find(std::string_view needle) const {
    if (!indexed_ || needle.empty() || needle.size() > kMaxLength)
      return ponder::find(text_, needle);
    Mask match;
    for (std::size_t j = 0; j < needle.size(); ++j) {
      const std::uint8_t c = byteClass(needle[j]);
      if (c == kOtherByteClass) return ponder::find(text_, needle);
      if (j == 0)
        match = masks_[c];
      else
        match.keepShifted(masks_[c], j);
    }
    return match.firstPosition();
  }

 private:
  // Within the entries' bytes a pair of classes is a pair of bytes; any other
  // byte may make a pair look present, which find() then settles.
  static unsigned pairNumber(char first, char second) {
    return static_cast<unsigned>(byteClass(first)) << 5 | byteClass(second);
  }
  bool hasPair(char first, char second) const { return pairs_[pairNumber(first, second)] != 0; }

  struct Mask {
    std::array<std::uint64_t, 2> word{};

    // Keeps the bits i of this mask for which bit i + shift of `other` is set;
    // `shift` is 1 to 127.
    void keepShifted(const Mask& other, std::size_t shift) {
      if (shift < 64) {
        word[0] &= (other.word[0] >> shift) | (other.word[1] << (64 - shift));
        word[1] &= other.word[1] >> shift;
      } else {
        word[0] &= other.word[1] >> (shift - 64);
        word[1] = 0;
      }
    }

    int firstPosition() const {
      if (word[0] != 0) return std::countr_zero(word[0]) + 1;
      if (word[1] != 0) return std::countr_zero(word[1]) + 65;
      return 0;
    }
  };

  std::string_view text_;
  bool indexed_;
  std::array<Mask, 32> masks_{};
  std::array<std::uint8_t, 32 * 32> pairs_{};
};

}  // namespace pair_index

// A search for the plain reference tagger that goes through the index, as
// tagging did: both texts indexed once per reply.
struct IndexedSearch {
  explicit IndexedSearch(const ReplyRecord& reply)
      : upper(reply.replyUpper), padded(reply.paddedUpper) {}
  int operator()(SearchedText text, std::string_view needle) const {
    return (text == SearchedText::ReplyUpper ? upper : padded).position(needle);
  }
  pair_index::TextIndex upper;
  pair_index::TextIndex padded;
};

}  // namespace ponder::bench
