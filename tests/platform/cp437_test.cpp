#include "platform/cp437.h"

#include <gtest/gtest.h>

namespace ponder {
namespace {

TEST(Cp437, EveryPrintableByteRoundTripsThroughUnicode) {
  for (int byte = 32; byte < 256; ++byte) {
    if (byte == 127) continue;
    EXPECT_EQ(unicodeToCp437(cp437ToUnicode(static_cast<unsigned char>(byte))), byte) << byte;
  }
}

TEST(Cp437, LettersOfWesternWordsHaveTheirBytes) {
  struct Case {
    char32_t c;
    int byte;
  };
  for (Case k : {Case{U'é', 0x82}, Case{U'É', 0x90}, Case{U'ï', 0x8B}, Case{U'ü', 0x81},
                 Case{U'ß', 0xE1}, Case{U'β', 0xE1}, Case{U'ñ', 0xA4}, Case{U'€', -1},
                 Case{U'☺', -1}, Case{U'\n', -1}, Case{0x1F600, -1}})
    EXPECT_EQ(unicodeToCp437(k.c), k.byte) << static_cast<unsigned>(k.c);
}

TEST(Cp437, Utf8EncodesEveryLength) {
  std::string out;
  for (char32_t c : {U'a', U'é', U'░', char32_t{0x1F600}}) appendUtf8(out, c);
  EXPECT_EQ(out, "a\xC3\xA9\xE2\x96\x91\xF0\x9F\x98\x80");
}

}  // namespace
}  // namespace ponder
