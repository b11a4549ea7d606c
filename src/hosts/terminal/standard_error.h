#pragma once
// The program's last words, on standard error.

#include <string>

namespace ponder {

// Writes `text` to standard error. Waits at most `seconds` for a standard
// error that takes nothing (a terminal that has stopped reading), and then
// says nothing.
void sayOnStandardError(const std::string& text, double seconds);

}  // namespace ponder
