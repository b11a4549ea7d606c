#pragma once
// A tagging result as one line of text, so that a mismatch shows every field
// at once.

#include <sstream>
#include <string>

#include "analysis/tagging.h"

namespace ponder::testing {

// Every field but the word hits.
inline std::string tagSummary(const TagResult& t) {
  std::ostringstream out;
  out << "tags \"" << t.tagString << "\" neg " << t.negCount << " last " << t.lastNegIndex << " at "
      << t.negPosition << " | fex " << t.fexCount << " fed " << t.fedCount << " fbx " << t.fbxCount
      << " fbd " << t.fbdCount << " pej " << t.pejCount << " | described " << t.describedScore
      << " good " << t.goodScore << " bad " << t.badScore << " words " << t.goodWordCount;
  return out.str();
}

}  // namespace ponder::testing
