// How code page 437 text is written in each character set.

#include "hosts/posix/locale_charset.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>

namespace ponder {
namespace {

TEST(LocaleGlyph, ShowsTheCharacterOrTheNearestAscii) {
  std::string saved = std::setlocale(LC_CTYPE, nullptr);
  struct Case {
    unsigned char byte;
    const char* utf8;
    const char* ascii;
  } cases[] = {
      {'a', "a", "a"},
      {0x82, "\xc3\xa9", "e"},
      {0x90, "\xc3\x89", "E"},
      {0xe1, "\xc3\x9f", "s"},
      {0xc9, "\xe2\x95\x94", "+"},
      {0xb2, "\xe2\x96\x93", "#"},
      {0xa8, "\xc2\xbf", "?"},
      {0x00, " ", " "},
  };
  ASSERT_NE(std::setlocale(LC_CTYPE, "C.UTF-8"), nullptr);
  for (const auto& c : cases) EXPECT_EQ(localeGlyph(c.byte), c.utf8) << int(c.byte);
  ASSERT_NE(std::setlocale(LC_CTYPE, "C"), nullptr);
  for (const auto& c : cases) EXPECT_EQ(localeGlyph(c.byte), c.ascii) << int(c.byte);
  // Outside UTF-8 no byte beyond ASCII is drawn as a question mark but the
  // inverted one, whose nearest ASCII it is.
  for (int byte = 128; byte < 256; ++byte)
    if (byte != 0xa8) {
      EXPECT_NE(localeGlyph(static_cast<unsigned char>(byte)), "?") << byte;
    }
  std::setlocale(LC_CTYPE, saved.c_str());
}

// Code page 437 has glyphs in the control bytes' places too (31 is a
// triangle, 127 a house): they go out as those, never as raw control bytes.
TEST(LocaleGlyph, TextGoesOutWithEveryByteAGlyphButTheLineEnd) {
  std::string saved = std::setlocale(LC_CTYPE, nullptr);
  const std::string text = "a\x1f\x7f\x01~ \n";
  ASSERT_NE(std::setlocale(LC_CTYPE, "C.UTF-8"), nullptr);
  EXPECT_EQ(inLocaleCharset(text), "a\xe2\x96\xbc\xe2\x8c\x82\xe2\x98\xba~ \n");
  ASSERT_NE(std::setlocale(LC_CTYPE, "C"), nullptr);
  EXPECT_EQ(inLocaleCharset(text), "av^o~ \n");
  std::setlocale(LC_CTYPE, saved.c_str());
}

}  // namespace
}  // namespace ponder
