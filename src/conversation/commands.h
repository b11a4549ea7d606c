#pragma once
// Command words: replies that are instructions, not conversation.

#include "conversation/state.h"

namespace ponder {

enum class CommandResult { notCommand, commandDone, farewell };

// Tries the command table on replyUpper, top to bottom; the first matching row
// acts. Farewell words write nothing; other commands end their line.
CommandResult handleCommand(Session& session);

// The whole part of timeBase x factor, computed exactly (the factor is the
// double nearest 0.8 or 1.2), so "SLOWER" turns 1500 into 1799 everywhere.
double wholePartOfProduct(double timeBase, double factor);

}  // namespace ponder
