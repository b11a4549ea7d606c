#pragma once
// The current locale's character set (LC_CTYPE) both ways: what the terminal
// or the input sends beyond ASCII, for the hosts that decode keys or lines,
// and how the code page 437 text the program shows is written in it.

#include <string>
#include <string_view>

#include "hosts/posix/key_decoder.h"

namespace ponder {

InputCharset localeCharset();

// What the code page 437 `byte` is written as: the character itself where the
// locale's character set has it, else the nearest ASCII.
std::string localeGlyph(unsigned char byte);

// `cp437` written in the locale's character set, its line ends kept.
std::string inLocaleCharset(std::string_view cp437);

}  // namespace ponder
