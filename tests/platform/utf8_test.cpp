/*
 * Checks UTF-8 encoding and decoding against each other and against fixed bytes, and the test for
 * format characters. The decoder hands its characters to a callback, so a helper gathers them in a
 * vector that can be compared.
 */
#include "platform/utf8.h"

#include <gtest/gtest.h>

#include <vector>

namespace ponder {
namespace {

std::vector<char32_t> characters(std::string_view text) {
  std::vector<char32_t> out;
  forEachUtf8Character(text, [&](char32_t c) { out.push_back(c); });
  return out;
}

TEST(Utf8, DecodesWhatItEncodes) {
  const std::vector<char32_t> text = {U'a', U'é', U'░', char32_t{0x1F600}, U' '};
  std::string encoded;
  for (char32_t c : text) appendUtf8(encoded, c);
  EXPECT_EQ(encoded, "a\xC3\xA9\xE2\x96\x91\xF0\x9F\x98\x80 ");
  EXPECT_EQ(characters(encoded), text);
}

TEST(Utf8, StrayAndCutShortBytesAreTakenOneByOne) {
  EXPECT_EQ(characters("\x80x"), (std::vector<char32_t>{0x80, U'x'}));
  EXPECT_EQ(characters("x\xE2\x96").size(), 2u);  // and nothing read past the end
  EXPECT_TRUE(characters("").empty());
}

TEST(Utf8, FormatCharactersAreUnicodesCategoryCf) {
  // Many of these values are the ends of Cf ranges, and the second list has neighbours just
  // outside, such as 0xAC and 0xAE around 0xAD, to catch a range that is off by one.
  for (char32_t c : {0xADu, 0x600u, 0x605u, 0x200Bu, 0x200Fu, 0x202Au, 0x202Eu, 0x2066u, 0x206Fu,
                     0xFEFFu, 0xFFFBu, 0x1343Fu, 0xE0001u, 0xE007Fu})
    EXPECT_TRUE(isFormatCharacter(c)) << std::hex << static_cast<unsigned>(c);
  for (char32_t c : {0x0u, 0x1Fu, 0x41u, 0xACu, 0xAEu, 0x200Au, 0x2010u, 0x2065u, 0xFEFEu, 0xFFFCu,
                     0xE0000u, 0xE0080u, 0x10FFFFu})
    EXPECT_FALSE(isFormatCharacter(c)) << std::hex << static_cast<unsigned>(c);
}

}  // namespace
}  // namespace ponder
