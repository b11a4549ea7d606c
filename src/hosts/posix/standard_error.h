#pragma once
// The program's last words, on standard error.

#include <functional>
#include <string>

namespace ponder {

// Writes `text` to standard error. Waits at most `seconds` for a standard
// error that takes nothing (a terminal that has stopped reading), and then
// says nothing.
void sayOnStandardError(const std::string& text, double seconds);

// A signal ends the program: what is buffered goes out, `lastWords()` (when
// given) is said on standard error within half a second, and then the
// signal takes its default course.
[[noreturn]] void endBySignalSaying(int number, const std::function<std::string()>& lastWords);

}  // namespace ponder
