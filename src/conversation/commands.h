#pragma once
// Command words: replies that are instructions, not conversation.

#include "conversation/state.h"

namespace ponder {

enum class CommandResult { notCommand, commandDone, farewell };

// Tries the command table on replyUpper, top to bottom; the first matching row
// acts. Farewell words write nothing; other commands end their line.
CommandResult handleCommand(Session& session);

}  // namespace ponder
