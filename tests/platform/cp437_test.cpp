/*
 * Checks the code-page-437 conversions in both directions and the UTF-8 encoder. One loop sends
 * bytes to Unicode and back, a second compares the upper half with iconv where that is available,
 * and fixed examples pin the bytes of single characters, with -1 for those that have none.
 */
#include "platform/cp437.h"

#include <gtest/gtest.h>

#if __has_include(<iconv.h>)
#include <iconv.h>
#define PONDER_HAVE_ICONV 1
#endif

namespace ponder {
namespace {

TEST(Cp437, EveryPrintableByteRoundTripsThroughUnicode) {
  for (int byte = 32; byte < 256; ++byte) {
    if (byte == 127) continue;
    EXPECT_EQ(unicodeToCp437(cp437ToUnicode(static_cast<unsigned char>(byte))), byte) << byte;
  }
}

// The round trip above passes a wrong entry as long as it is unique: the
// upper half against the C library's own converter of the code page.
TEST(Cp437, UpperHalfAgreesWithIconv) {
#if defined(PONDER_HAVE_ICONV)
  iconv_t converter = iconv_open("UTF-8", "IBM437");
  // iconv_open reports failure as -1 cast to its handle type, not as null.
  if (converter == reinterpret_cast<iconv_t>(-1))
    GTEST_SKIP() << "the C library's iconv has no IBM437 converter";
  for (int byte = 128; byte < 256; ++byte) {
    char in = static_cast<char>(byte);
    char out[8];
    char* from = &in;
    // iconv moves these pointers on as it converts, so they are set afresh for each byte, and out
    // up to to is exactly what was written, without a terminator.
    char* to = out;
    std::size_t inLeft = 1, outLeft = sizeof out;
    ASSERT_NE(iconv(converter, &from, &inLeft, &to, &outLeft), static_cast<std::size_t>(-1))
        << byte;
    EXPECT_EQ(cp437ToUtf8(std::string(1, in)), std::string(out, to)) << byte;
  }
  iconv_close(converter);
#else
  GTEST_SKIP() << "no iconv.h to compare the code page with";
#endif
}

TEST(Cp437, LettersOfWesternWordsHaveTheirBytes) {
  struct Case {
    char32_t c;
    int byte;
  };
  // ß and β share 0xE1, so two characters can give one byte.
  for (Case k : {Case{U'é', 0x82}, Case{U'É', 0x90}, Case{U'ï', 0x8B}, Case{U'ü', 0x81},
                 Case{U'ß', 0xE1}, Case{U'β', 0xE1}, Case{U'ñ', 0xA4}, Case{U'€', -1},
                 Case{U'☺', -1}, Case{U'\n', -1}, Case{0x1F600, -1}})
    EXPECT_EQ(unicodeToCp437(k.c), k.byte) << static_cast<unsigned>(k.c);
}

TEST(Cp437, Utf8EncodesEveryLength) {
  std::string out;
  // One, two, three and four bytes in turn, ten in all.
  for (char32_t c : {U'a', U'é', U'░', char32_t{0x1F600}}) appendUtf8(out, c);
  EXPECT_EQ(out, "a\xC3\xA9\xE2\x96\x91\xF0\x9F\x98\x80");
}

}  // namespace
}  // namespace ponder
