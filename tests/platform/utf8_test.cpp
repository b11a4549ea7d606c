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

}  // namespace
}  // namespace ponder
