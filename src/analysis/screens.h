#pragma once
// The pre-screens: odd replies that are answered at once, without tagging.

#include "analysis/reply.h"

namespace ponder {

enum class PreScreen { None, EmptyReply, NoVowel, TripleCharacter, LeadingYou };

// The first screen, in that order, that takes the reply; None when none does.
PreScreen classifyReply(const ReplyRecord& reply);

}  // namespace ponder
