#include "analysis/tagging.h"

#include <array>
#include <bit>
#include <cstdint>

#include "platform/text.h"

namespace ponder {
namespace {

// The texts a tag phrase can be searched in.
enum class Text { ReplyUpper, PaddedUpper };

struct Phrase {
  std::string_view tag;
  std::string_view phrase;
  Text searchedIn;
};

// Past, future and uncertainty phrases, each with the text it is looked for in.
constexpr Phrase kPhrases[] = {
    {"PAS-", " WAS ", Text::PaddedUpper},     {"PAS-", " WERE ", Text::PaddedUpper},
    {"PAS-", " BEEN ", Text::PaddedUpper},    {"PAS-", "USED TO BE ", Text::PaddedUpper},
    {"FUT-", " WILL ", Text::PaddedUpper},    {"FUT-", " GOING TO ", Text::PaddedUpper},
    {"FUT-", " SOMEDAY ", Text::PaddedUpper}, {"FUT-", " TOMORROW ", Text::PaddedUpper},
    {"FUT-", " MANANA ", Text::PaddedUpper},  {"UNC-", "PERHAPS", Text::ReplyUpper},
    {"UNC-", "MAYBE", Text::ReplyUpper},      {"UNC-", " POSSIBLY", Text::ReplyUpper},
    {"UNC-", "COULD BE", Text::ReplyUpper},   {"UNC-", "BE POSSIBLE", Text::PaddedUpper},
    {"UNC-", " FEASIBLE", Text::ReplyUpper},  {"UNC-", "UNSURE", Text::ReplyUpper},
    {"UNC-", "UNCERTAIN", Text::ReplyUpper},  {"UNC-", "DOUBTFUL", Text::ReplyUpper},
    {"UNC-", "DON'T KNOW", Text::ReplyUpper},
};
static_assert(std::size(kPhrases) == 19);

constexpr std::string_view kFeelLike = "FEEL LIKE";

// The bytes word-list entries are made of, each with a small number of its
// own; every other byte shares kOtherByte.
constexpr std::uint8_t kOtherByte = 31;
constexpr std::array<std::uint8_t, 256> kByteClass = [] {
  std::array<std::uint8_t, 256> classes{};
  classes.fill(kOtherByte);
  for (int c = 'A'; c <= 'Z'; ++c)
    classes[static_cast<std::size_t>(c)] = static_cast<std::uint8_t>(c - 'A');
  classes[' '] = 26;
  classes['\''] = 27;
  return classes;
}();

std::uint8_t byteClass(char c) {
  return kByteClass[static_cast<unsigned char>(c)];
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
      if (c == kOtherByte) return ponder::find(text_, needle);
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

bool contains(std::string_view text, std::string_view code) {
  return find(text, code) > 0;
}

class Tagger {
 public:
  Tagger(const ReplyRecord& reply, const WordLists& words, TagResult& tags)
      : reply_(reply),
        words_(words),
        tags_(tags),
        upper_(reply.replyUpper),
        padded_(reply.paddedUpper) {}

  void run() {
    const std::string& upper = reply_.replyUpper;
    std::string& tagString = tags_.tagString;
    tagString.clear();
    tags_.wordHits.clear();
    if (!contains(upper, " ")) tagString += "BRI-";
    if (upper.size() > 60) tagString += "LON-";
    if (!upper.empty() && upper.back() == '!') tagString += "EXC-";
    if (!upper.empty() && upper.back() == '?') tagString += "QUE-";
    for (std::string_view tag : {"PAS-", "FUT-", "UNC-"})
      if (anyPhrase(tag)) tagString += tag;

    negationScan();
    if (padded_.position("I ") > 0) tagString += "EGO-";

    tags_.fexCount = scan(WordList::Bright);
    if (tags_.fexCount > 0) tagString += "FEX-";
    tags_.fedCount = scan(WordList::GoodFeeling) + feelLike("FEX", WordList::GoodFeeling);
    if (tags_.fedCount > 0) tagString += "FED-";
    tags_.fbxCount = scan(WordList::Dark);
    if (tags_.fbxCount > 0) tagString += "FBX-";
    tags_.fbdCount = scan(WordList::BadFeeling) + feelLike("FBX", WordList::BadFeeling);
    if (tags_.fbdCount > 0) tagString += "FBD-";
    tags_.pejCount = scan(WordList::Pejorative);
    if (tags_.pejCount > 0) tagString += "PEJ-";

    if (continues(reply_.reply)) tagString += "CON-";

    auto has = [&](std::string_view code) { return contains(tagString, code) ? 1 : 0; };
    tags_.describedScore = has("FBD") + has("FED");
    tags_.goodScore = has("FED") + has("FEX");
    tags_.badScore = has("FBD") + has("FBX") + has("PEJ");
    tags_.goodWordCount = tags_.fedCount + tags_.fexCount;
  }

 private:
  bool anyPhrase(std::string_view tag) const {
    for (const Phrase& p : kPhrases) {
      if (p.tag != tag) continue;
      const TextIndex& text = p.searchedIn == Text::PaddedUpper ? padded_ : upper_;
      if (text.position(p.phrase) > 0) return true;
    }
    return false;
  }

  // An even number of negations cancels out; the last one found is kept
  // either way for the negation echo.
  void negationScan() {
    tags_.negCount = 0;
    tags_.lastNegIndex = 0;
    const int size = words_.size(WordList::Negation);
    for (int index = 1; index <= size; ++index) {
      const std::string& entry = words_.entry(WordList::Negation, index);
      const int position = padded_.mayContain(entry) ? padded_.find(entry) : 0;
      if (position == 0) continue;
      ++tags_.negCount;
      tags_.lastNegIndex = index;
      tags_.wordHits.push_back({WordList::Negation, index, entry});
      tags_.negPosition = position;
    }
    if (tags_.negCount % 2 == 1)
      tags_.tagString += "NEG-";
    else
      tags_.negCount = 0;
  }

  // Number of entries of the list found in paddedUpper, each counted once.
  int scan(WordList list) {
    int count = 0;
    const int size = words_.size(list);
    for (int index = 1; index <= size; ++index) {
      const std::string& entry = words_.entry(list, index);
      if (!padded_.mayContain(entry) || padded_.find(entry) == 0) continue;
      ++count;
      tags_.wordHits.push_back({list, index, entry});
    }
    return count;
  }

  // "FEEL LIKE" adds a feeling only when its position shares a bit with the
  // position of `code` in the tags so far.
  int feelLike(std::string_view code, WordList feeling) {
    const int p = find(tags_.tagString, code);
    const int q = padded_.position(kFeelLike);
    if ((p & q) == 0) return 0;
    tags_.wordHits.push_back({feeling, 0, kFeelLike});
    return 1;
  }

  // A reply trailing off in "..." or "-" goes on in the user's mind.
  static bool continues(std::string_view typed) {
    if (!typed.empty() && typed.back() == '-') return true;
    std::string_view tail = typed.size() < 3 ? typed : typed.substr(typed.size() - 3);
    return tail == "...";
  }

  const ReplyRecord& reply_;
  const WordLists& words_;
  TagResult& tags_;
  const TextIndex upper_;
  const TextIndex padded_;
};

}  // namespace

void tagReply(const ReplyRecord& reply, const WordLists& words, TagResult& tags) {
  Tagger(reply, words, tags).run();
}

}  // namespace ponder
