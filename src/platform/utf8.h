#pragma once
// UTF-8, the encoding of the terminal, the listing reader's output and the
// web page: one encoder and one decoder for all of them.

#include <cstddef>
#include <string>
#include <string_view>

namespace ponder {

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

// Whether `c` is one of Unicode's format characters (general category Cf, as
// of Unicode 15): the bidirectional controls, the zero-width characters and
// the like, which show nothing themselves but change how the text around
// them is shown.
bool isFormatCharacter(char32_t c);

// Calls `f` with each character of `text`, text this program encoded and
// therefore well formed; a stray byte is taken as a character of its own and
// a character cut short at the end as far as it goes.
template <typename F>
void forEachUtf8Character(std::string_view text, F&& f) {
  for (std::size_t i = 0; i < text.size();) {
    std::size_t length = utf8Length(static_cast<unsigned char>(text[i]));
    if (length == 0) length = 1;
    if (length > text.size() - i) length = text.size() - i;
    f(decodeUtf8(text.substr(i), length));
    i += length;
  }
}

}  // namespace ponder
