#pragma once
// ponder-listing's words to its user, written through the C library's
// streams: <iostream> would add its own start-up to every run.

#include <string_view>

namespace ponder::listing {

// Writes "ponder-listing: ", `text` and a newline to standard error.
void complain(std::string_view text);

// Writes `text` to standard output as it stands, the whole of what the
// program writes (its help, its version), and ends the program: status 0
// once it is out, 1 after telling what kept it from the output.
[[noreturn]] void answerAndExit(std::string_view text);

}  // namespace ponder::listing
