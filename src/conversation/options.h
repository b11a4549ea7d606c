#pragma once
// The host settings around a conversation read from text, by the same rules in
// every edition: the terminal's command line and the page's address.

#include <cstdint>
#include <optional>
#include <string>

namespace ponder {

// A seed: a whole number from 0 to 4294967295, digits only.
std::optional<std::uint32_t> seedFromText(const std::string& text);

// A time base: a number of at least 1 that single precision can hold.
std::optional<double> timeBaseFromText(const std::string& text);

// Whether the conversation talks in lines rather than on the full screen:
// when `asked` (--plain), on a terminal of type "dumb" (`term` is TERM, null
// when it is not set), which cannot draw a screen, and when standard input or
// output is not a terminal (a pipe, a file).
bool plainModeChosen(bool asked, const char* term, bool inputIsTerminal, bool outputIsTerminal);

}  // namespace ponder
