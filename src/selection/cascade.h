#pragma once
// The answer to a counted reply: the pre-screens, else tagging and the
// selection cascade, then the turn's count-down of the waits.

#include <optional>
#include <string>

#include "analysis/reply.h"
#include "analysis/tagging.h"
#include "analysis/word_lists.h"
#include "platform/random.h"
#include "selection/families.h"
#include "selection/reflections.h"
#include "selection/selection_trace.h"
#include "selection/waits.h"

namespace ponder {

struct SelectionState {
  std::string familyCode;   // family that answered last; "" until the first choice
  std::string contextCode;  // "", "C", "E", "S", "OB", "FM", "FE" or "FX"
  ReflectionForm reflectionForm = ReflectionForm::None;
  TagResult tags;  // of the last tagged reply
  FamilyWaits waits;
  QuestionRotation rotation;
  SelectionTrace* trace = nullptr;  // where the reasons of each answer go; null: nowhere
};

struct Answer {
  std::string response;
  bool tagged = false;  // false: a pre-screen answered, and the tags are the previous reply's
};

// The whole answer to a counted reply, as every turn gives it: the first
// pre-screen that takes the reply answers, else the reply is tagged into
// state.tags and the cascade answers; then every wait counts down by one.
// The reasons go to state.trace when there is one.
Answer answerReply(SelectionState& state, const ReplyRecord& reply, Random& random);

// The same answer built with the recording compiled out, for measuring what
// the recording costs while no trace is asked for.
Answer answerReplyUntraced(SelectionState& state, const ReplyRecord& reply, Random& random);

// Chooses the family that answers a tagged reply and returns its response.
std::string selectResponse(SelectionState& state, const ReplyRecord& reply, const TagResult& tags,
                           Random& random);

// The pre-screens' response, when one of them takes the reply.
// The question it asks goes to `trace` when there is one.
std::optional<std::string> screenReply(SelectionState& state, const ReplyRecord& reply,
                                       SelectionTrace* trace = nullptr);

}  // namespace ponder
