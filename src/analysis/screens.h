#pragma once
// The pre-screens: odd replies that are answered at once, without tagging.

#include <string_view>

#include "analysis/reply.h"

namespace ponder {

enum class PreScreen { None, EmptyReply, NoVowel, TripleCharacter, LeadingYou };

// The first screen, in that order, that takes the reply; None when none does.
PreScreen classifyReply(const ReplyRecord& reply);

// Where one character first stands three times in a row in `upper`, from 1;
// 0 when none does. Runs of dots and of blanks do not count.
int tripleCharacterAt(std::string_view upper);

// What takes a reply to `screen`, in words.
std::string_view preScreenReason(PreScreen screen);

}  // namespace ponder
