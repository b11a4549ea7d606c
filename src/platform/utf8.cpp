/*
 * Converts between code points and UTF-8 bytes, and recognises format characters by a range
 * search. For decoding, utf8Length reads the length from the lead byte and decodeUtf8 then relies
 * on that length without checking the bytes.
 */
#include "platform/utf8.h"

#include <algorithm>
#include <iterator>

namespace ponder {

// Each branch puts the top bits in the lead byte and six bits in each byte after it. U+00E9 takes
// the second branch: 0xE9 >> 6 is 3, giving 0xC3, and the low six bits, 0x29, give 0xA9.
void appendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

std::size_t utf8Length(unsigned char lead) {
  if (lead < 0x80) return 1;
  // 0xC0 and 0xC1 could only start overlong forms of ASCII, and lead bytes above 0xF4 would pass
  // U+10FFFF, so they give 0 just as continuation bytes do.
  if (lead >= 0xc2 && lead <= 0xdf) return 2;
  if (lead >= 0xe0 && lead <= 0xef) return 3;
  if (lead >= 0xf0 && lead <= 0xf4) return 4;
  return 0;
}

char32_t decodeUtf8(std::string_view s, std::size_t length) {
  if (length == 1) return static_cast<unsigned char>(s[0]);
  // The shift leaves the lead byte's payload bits: mask 0x1F for length 2, 0x0F for 3 and 0x07 for
  // 4.
  char32_t c = static_cast<unsigned char>(s[0]) & (0x7f >> length);
  for (std::size_t i = 1; i < length; ++i) c = (c << 6) | (static_cast<unsigned char>(s[i]) & 0x3f);
  return c;
}

bool isFormatCharacter(char32_t c) {
  struct Range {
    char32_t first, last;
  };
  static constexpr Range kFormat[] = {
      {0xAD, 0xAD},       {0x600, 0x605},     {0x61C, 0x61C},     {0x6DD, 0x6DD},
      {0x70F, 0x70F},     {0x890, 0x891},     {0x8E2, 0x8E2},     {0x180E, 0x180E},
      {0x200B, 0x200F},   {0x202A, 0x202E},   {0x2060, 0x2064},   {0x2066, 0x206F},
      {0xFEFF, 0xFEFF},   {0xFFF9, 0xFFFB},   {0x110BD, 0x110BD}, {0x110CD, 0x110CD},
      {0x13430, 0x1343F}, {0x1BCA0, 0x1BCA3}, {0x1D173, 0x1D17A}, {0xE0001, 0xE0001},
      {0xE0020, 0xE007F},
  };
  // Finds the first range that starts after c; only the one before it can hold c. This needs
  // kFormat sorted and free of overlaps. For 0x200C the search stops at 0x202A, and the range
  // before, 0x200B to 0x200F, holds it.
  const Range* range = std::upper_bound(std::begin(kFormat), std::end(kFormat), c,
                                        [](char32_t v, const Range& r) { return v < r.first; });
  return range != std::begin(kFormat) && c <= std::prev(range)->last;
}

}  // namespace ponder
