#pragma once
// The reply editor: prompt, one-row entry with its mark, deletion keys, and
// the typing measure.

#include <string>

#include "console/pacing.h"
#include "platform/platform.h"

namespace ponder {

// Ends the current line, writes the prompt "-" at column 3 and reads one reply
// of at most 76 printable characters until Enter. Returns the reply and sets
// pacing.typingTime (capped at 12 x timeBase). The cursor is left on the entry
// row after the blank written over the mark; the hardware cursor stays hidden.
std::string readReply(Platform& platform, PacingState& pacing);

}  // namespace ponder
