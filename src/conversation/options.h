#pragma once
// The host settings around a conversation read from text, by the same rules in
// every edition: the terminal's command line and the page's address.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace ponder {

// What a seed is, as the messages about a wrong one say it: digits only.
inline constexpr std::string_view kSeedRule = "a whole number from 0 to 4294967295";
// A seed by kSeedRule, or none.
std::optional<std::uint32_t> seedFromText(const std::string& text);

// What a time base is, as the messages about a wrong one say it; it must
// also be one that single precision can hold.
inline constexpr std::string_view kTimeBaseRule = "a number of at least 1";
// A time base by kTimeBaseRule, or none.
std::optional<double> timeBaseFromText(const std::string& text);

// `value`, text in UTF-8 as an option gave it, as a message about it shows
// it: control characters (a NUL among them, and those of Latin-1's upper
// range), Unicode's format characters (a right-to-left override among them)
// and the backslash written as escapes (\x00, \u0085, \u202E, \U000E0001,
// \\), so that nothing cuts the message short, turns it round or hides in it.
std::string shownValue(std::string_view value);

// Whether the conversation talks in lines rather than on the full screen:
// when `asked` (--plain), on a terminal of type "dumb" (`term` is TERM, null
// when it is not set), which cannot draw a screen, and when standard input or
// output is not a terminal (a pipe, a file).
bool plainModeChosen(bool asked, const char* term, bool inputIsTerminal, bool outputIsTerminal);

}  // namespace ponder
