#pragma once
// Code page 437, the character set of the program's texts, against Unicode:
// the terminal, the listing reader and the web page all translate through here.

#include <cstddef>
#include <string>
#include <string_view>

namespace ponder {

// The Unicode character code page 437 shows for `byte`: ASCII as itself, 1..31
// and 127 as the PC's glyphs (smileys, arrows, the house), 0 as a blank.
char32_t cp437ToUnicode(unsigned char byte);

// The code-page-437 byte for `c`, or -1 when the code page has no such
// character. Only printable characters map (32..126 and 128..255), so a
// control code never comes out of a typed character; a few look-alikes that
// the PC used for them (Greek beta, micro sign, ohm sign) map to the same byte.
int unicodeToCp437(char32_t c);

// Appends `c` to `out` encoded as UTF-8.
void appendUtf8(std::string& out, char32_t c);

// Bytes of the UTF-8 character that `lead` starts: 1 for ASCII, 2 to 4 for a
// lead byte, 0 for a byte that starts none.
std::size_t utf8Length(unsigned char lead);

inline bool isUtf8Continuation(char c) {
  return (static_cast<unsigned char>(c) & 0xc0) == 0x80;
}

// The character that the first `length` bytes of `s` encode: a lead byte of
// that length and its continuation bytes, all there.
char32_t decodeUtf8(std::string_view s, std::size_t length);

}  // namespace ponder
