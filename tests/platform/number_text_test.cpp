// Numbers written as "%.*g" writes them, without the C library's printf: the
// host's printf, exact on glibc, is the reference.

#include "platform/number_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>

namespace ponder {
namespace {

// The reference text. With at most 17 digits asked for, the longest result is 24 characters, as in
// -2.2250738585072014e-308, so the buffer never cuts it short.
std::string printed(double value, int significant) {
  char text[1100];
  std::snprintf(text, sizeof text, "%.*g", significant, value);
  return text;
}

// Several values sit on a rounding or notation boundary. To one digit, 2.5 and 3.5 are exact ties
// and go to the even digit, 2 and 4. To ten digits, 99999999995 carries all the way up to 1e+11.
// 0.0001 stays in plain notation while 0.00001 becomes 1e-05.
TEST(NumberText, WritesWhatPrintfWritesForEdgeValues) {
  const double values[] = {0.0,
                           -0.0,
                           1.0,
                           -1.0,
                           0.5,
                           0.1,
                           1.0 / 3,
                           2.0 / 3,
                           100,
                           1e9,
                           9999999999.0,
                           99999999995.0,
                           1234567890.5,
                           0.00012345678949,
                           0.0001,
                           0.00001,
                           1e-5,
                           123456.78901234,
                           0.15,
                           0.25,
                           0.35,
                           2.5,
                           3.5,
                           1e21,
                           1e22,
                           5e-324,
                           2.2250738585072014e-308,
                           std::numeric_limits<double>::max(),
                           static_cast<double>(1.7f),
                           static_cast<double>(0.1f),
                           0.999999999951,
                           0.9999999999499,
                           std::numeric_limits<double>::infinity(),
                           -std::numeric_limits<double>::infinity(),
                           std::numeric_limits<double>::quiet_NaN()};
  // Comparing text rather than numbers lets NaN match itself and keeps -0 distinct from 0.
  for (double value : values)
    for (int significant : {1, 2, 6, 10, 17})
      EXPECT_EQ(generalNumber(value, significant), printed(value, significant))
          << value << " to " << significant;
}

TEST(NumberText, WritesWhatPrintfWritesForAnyDouble) {
  std::mt19937_64 bits(20270104);
  std::mt19937 sizes(7);
  for (int i = 0; i < 20000; ++i) {
    std::uint64_t pattern = bits();
    double value;
    std::memcpy(&value, &pattern, sizeof value);
    // Raw bit patterns mostly have huge or tiny exponents, so every other round uses a 53-bit
    // integer scaled by 2^-100 to 2^-21 instead, giving values from 0 to below 2^32.
    if (i % 2 == 0)
      value = std::ldexp(static_cast<double>(pattern >> 11), static_cast<int>(sizes() % 80) - 100);
    // Every third round asks for 10 digits, the others for 1 to 17; 17 are enough to tell any two
    // doubles apart.
    const int significant = i % 3 == 0 ? 10 : static_cast<int>(sizes() % 17) + 1;
    ASSERT_EQ(generalNumber(value, significant), printed(value, significant))
        << value << " to " << significant;
  }
}

}  // namespace
}  // namespace ponder
