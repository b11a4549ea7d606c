#pragma once
// Feature tagging: a reply becomes a tag string, negation results and
// feeling scores.

#include <string>
#include <string_view>
#include <vector>

#include "analysis/reply.h"
#include "analysis/word_lists.h"

namespace ponder {

// One word-list entry found in the reply, or the feel-like rule firing.
struct WordHit {
  WordList list;           // for the feel-like rule: the feeling list whose count it raised
  int index;               // the entry's number, from 1; 0 for the feel-like rule
  std::string_view entry;  // the entry as stored, blanks included; "FEEL LIKE" for the rule

  bool feelLike() const { return index == 0; }
  friend bool operator==(const WordHit&, const WordHit&) = default;
};

struct TagResult {
  std::string tagString;  // "BRI-", "LON-", ... in their fixed order
  int negCount = 0;       // negation entries found when odd, else 0
  int lastNegIndex = 0;   // highest-numbered negation entry found, 0 if none
  int negPosition = 0;    // where that entry is in paddedUpper; kept when none is found
  int fexCount = 0;
  int fedCount = 0;
  int fbxCount = 0;
  int fbdCount = 0;
  int pejCount = 0;
  int describedScore = 0;
  int goodScore = 0;
  int badScore = 0;
  int goodWordCount = 0;
  // Every entry found, list after list in the order of WordList and by number
  // within a list, the feel-like rule after the list it counts for. The
  // entries point into the word lists that were searched.
  std::vector<WordHit> wordHits{};
};

// A text of the reply that raised a tag: a word-list entry, a phrase, the
// first-person "I " or the feel-like rule.
struct ReasonWord {
  std::string_view list;   // the word list's name, or "phrase", "first person", "feel like"
  int index = 0;           // the entry's number in its list; 0 for the others
  std::string_view entry;  // as stored, blanks included
  int at = 0;              // where it stands in the reply as typed, from 1: its first non-blank
  int length = 0;          // its characters there, without the entry's outer blanks
};

// Why a tag stands in the tag string, or why it does not (a negation
// cancelled by another).
struct TagReason {
  std::string_view tag;  // "PAS-", ...
  std::string_view reason;
  std::vector<ReasonWord> words{};
  bool tagged = true;
};

// Tags a non-empty reply. Every output is recomputed except negPosition,
// which keeps its value when no negation entry is found. When `reasons` is
// given, it gets why each tag was set, in the order of the tags.
void tagReply(const ReplyRecord& reply, TagResult& tags, std::vector<TagReason>* reasons = nullptr);

// The name of `list`: "negation", "bright", "good feeling", "dark", "bad
// feeling" or "pejorative".
std::string_view wordListName(WordList list);

}  // namespace ponder
