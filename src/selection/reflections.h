#pragma once
// Answers made from the user's own words.

#include <string>

#include "analysis/reply.h"
#include "analysis/tagging.h"
#include "analysis/word_lists.h"
#include "platform/random.h"
#include "selection/selection_trace.h"

namespace ponder {

// The reply's tail from its last negation word on, made into a question.
std::string echoNegation(const ReplyRecord& reply, const TagResult& tags);

// The form the last self-reflection took; None before the first.
enum class ReflectionForm { None, Append, Inquire };

// The reply with its first-person words reversed, repeated back or asked
// about. Reads and sets `reflectionForm`; may draw from `random`. The words
// swapped, the form taken and the draws go to `trace` when there is one.
std::string reflectSelf(const ReplyRecord& reply, ReflectionForm& reflectionForm, Random& random,
                        SelectionTrace* trace = nullptr);

}  // namespace ponder
