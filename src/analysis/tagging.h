#pragma once
// Feature tagging: a reply becomes a tag string, negation results and
// feeling scores.

#include <string>
#include <string_view>

#include "analysis/reply.h"
#include "analysis/word_lists.h"
#include "platform/errors.h"
#include "platform/printer.h"

namespace ponder {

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
};

// Tags a non-empty reply. While `diagMode` is "P" every word-list entry found
// is reported on `printer`, each line one action for `errors`.
void tagReply(const ReplyRecord& reply, const WordLists& words, TagResult& tags,
              std::string_view diagMode, Printer& printer, ErrorHandler& errors);

}  // namespace ponder
