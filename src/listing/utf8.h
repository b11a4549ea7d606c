#pragma once
// Walking the page model's UTF-8 text character by character.

#include <string_view>

namespace ponder::listing {

// Calls `f` with each character of `text`, which the reader wrote and which is
// therefore well formed.
template <typename F>
void forEachCharacter(std::string_view text, F&& f) {
  for (std::size_t i = 0; i < text.size();) {
    auto b = static_cast<unsigned char>(text[i]);
    char32_t c;
    std::size_t n;
    if (b < 0x80) {
      c = b;
      n = 1;
    } else if (b < 0xE0) {
      c = b & 0x1F;
      n = 2;
    } else if (b < 0xF0) {
      c = b & 0x0F;
      n = 3;
    } else {
      c = b & 0x07;
      n = 4;
    }
    for (std::size_t k = 1; k < n && i + k < text.size(); ++k)
      c = (c << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
    i += n;
    f(c);
  }
}

}  // namespace ponder::listing
