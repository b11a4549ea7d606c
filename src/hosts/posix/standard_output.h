#pragma once
// Standard output as the one thing a program writes before it exits: its
// help or its version.

#include <string_view>

namespace ponder {

// Writes `text` to standard output, flushes and closes it, so that a write
// that fails (a full disk, a closed output, a reader that has gone) is known
// before the program calls itself a success; the error (errno) that kept
// `text` from getting there, or 0.
int writeAndCloseStandardOutput(std::string_view text);

}  // namespace ponder
