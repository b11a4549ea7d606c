#pragma once
// The selection cascade and the answers of the pre-screens.

#include <string>

#include "analysis/reply.h"
#include "analysis/tagging.h"
#include "analysis/word_lists.h"
#include "platform/random.h"
#include "selection/families.h"
#include "selection/waits.h"

namespace ponder {

struct SelectionState {
  std::string familyCode;      // family that answered last; "" until the first choice
  std::string contextCode;     // "", "C", "E", "S", "OB", "FM", "FE" or "FX"
  std::string reflectionForm;  // "APPEND" or "INQUIRE" after the first self-reflection
  FamilyWaits waits;
  QuestionRotation rotation;
};

// Chooses the family that answers a tagged reply and sets `response`.
void selectResponse(SelectionState& state, const ReplyRecord& reply, const TagResult& tags,
                    const WordLists& words, Random& random, std::string& response);

// Runs the pre-screens; when one takes the reply, sets `response` and returns true.
bool screenReply(SelectionState& state, const ReplyRecord& reply, std::string& response);

}  // namespace ponder
