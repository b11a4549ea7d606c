#pragma once
// Code page 437, the character set of the program's texts, against Unicode:
// the terminal, the listing reader and the web page all translate through here.

#include <string>
#include <string_view>

#include "platform/utf8.h"

namespace ponder {

// The Unicode character code page 437 shows for `byte`: ASCII as itself, 1..31
// and 127 as the PC's glyphs (smileys, arrows, the house), 0 as a blank.
char32_t cp437ToUnicode(unsigned char byte);

// The code-page-437 byte for `c`, or -1 when the code page has no such
// character. Only printable characters map (32..126 and 128..255), so a
// control code never comes out of a typed character; a few look-alikes that
// the PC used for them (Greek beta, micro sign, ohm sign) map to the same byte.
int unicodeToCp437(char32_t c);

// The UTF-8 of text in the code page, each byte as cp437ToUnicode shows it.
std::string cp437ToUtf8(std::string_view cp437);

}  // namespace ponder
