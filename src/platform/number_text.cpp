/*
 * Writes a double as decimal text using integer arithmetic for the digits. generalNumber() splits
 * the value into a whole mantissa and a power of two, lets WholeNumber multiply that out to the
 * exact decimal digits, rounds those digits in place and then lays them out in fixed or exponent
 * form. Because the expansion is complete before rounding, a tie is recognised exactly. The digits
 * and the decimal exponent of the first one are kept apart until the layout.
 */
#include "platform/number_text.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace ponder {
namespace {

// 90 parts hold 810 digits, enough for the 767 of the longest expansion. Nothing checks the bound
// while multiplying, so a wider number type would need more parts.
constexpr std::size_t kMostParts = 90;

// A whole number in base 10^9 parts, the lowest first, large enough for any
// double's exact expansion: the mantissa times 2^971 (309 digits) or times
// 5^1074 (767 digits).
class WholeNumber {
 public:
  // The loop runs at least once, so even 0 occupies one part and write() has a digit to give.
  explicit WholeNumber(std::uint64_t value) {
    do {
      parts_[used_++] = static_cast<std::uint32_t>(value % kBase);
      value /= kBase;
    } while (value != 0);
  }

  // Multiplies by `base` `times` times, in steps whose products fit 64 bits.
  void multiplyByPower(std::uint32_t base, int times, int perStep) {
    std::uint32_t step = 1;
    for (int i = 0; i < perStep; ++i) step *= base;
    for (; times >= perStep; times -= perStep) multiply(step);
    std::uint32_t rest = 1;
    for (int i = 0; i < times; ++i) rest *= base;
    multiply(rest);
  }

  // The decimal digits, the most significant first, into `out` (room for
  // 9 per part); how many.
  std::size_t write(char* out) const {
    std::size_t count = 0;
    for (std::size_t i = used_; i-- > 0;) {
      char part[9];
      std::uint32_t rest = parts_[i];
      for (char& digit : part) {
        digit = static_cast<char>('0' + rest % 10);
        rest /= 10;
      }
      std::size_t length = 9;
      // Lower parts keep their zeros, since they are places inside the number: the parts 5 and 1
      // stand for 1000000005.
      if (i == used_ - 1)
        while (length > 1 && part[length - 1] == '0') --length;  // no leading zeros
      while (length > 0) out[count++] = part[--length];
    }
    return count;
  }

 private:
  static constexpr std::uint64_t kBase = 1'000'000'000;

  void multiply(std::uint32_t factor) {
    std::uint64_t carry = 0;
    for (std::size_t i = 0; i < used_; ++i) {
      const std::uint64_t product = std::uint64_t{parts_[i]} * factor + carry;
      parts_[i] = static_cast<std::uint32_t>(product % kBase);
      carry = product / kBase;
    }
    // What is left over opens new parts at the top, so used_ grows with the number.
    while (carry != 0) {
      parts_[used_++] = static_cast<std::uint32_t>(carry % kBase);
      carry /= kBase;
    }
  }

  std::array<std::uint32_t, kMostParts> parts_{};
  std::size_t used_ = 0;
};

}  // namespace

std::string generalNumber(double value, int significant) {
  const std::size_t precision = significant < 1 ? 1 : static_cast<std::size_t>(significant);
  // The sign bit is read rather than comparing with 0, so negative zero gives "-0".
  std::string text = std::signbit(value) ? "-" : "";
  if (std::isnan(value)) return text + "nan";
  if (std::isinf(value)) return text + "inf";
  if (value == 0) return text + "0";

  // |value| = mantissa x 2^power exactly, then digits x 10^scale exactly.
  int power = 0;
  const double fraction = std::frexp(std::fabs(value), &power);
  // The fraction lies in [0.5, 1) and has at most 53 bits, so this scaling loses nothing.
  auto mantissa = static_cast<std::uint64_t>(std::ldexp(fraction, 53));
  power -= 53;
  // Ends because zero has already returned. The smallest subnormal goes from 2^52 x 2^-1126 to 1 x
  // 2^-1074, which keeps the multiplication short.
  while ((mantissa & 1) == 0) {
    mantissa >>= 1;
    ++power;
  }
  WholeNumber whole(mantissa);
  int scale = 0;
  if (power >= 0) {
    whole.multiplyByPower(2, power, 29);
  } else {
    // 2^-n equals 5^n x 10^-n, so the digits stay whole: 0.375 is 3 x 2^-3, giving 3 x 125 = 375
    // with scale -3.
    whole.multiplyByPower(5, -power, 12);
    scale = power;
  }
  char digits[kMostParts * 9 + 1];
  std::size_t count = whole.write(digits);
  // The power of ten of the first digit: 375 with scale -3 gives 3 - 1 - 3 = -1.
  int exponent = static_cast<int>(count) - 1 + scale;

  // Rounded to `precision` digits, half to even.
  if (count > precision) {
    const char next = digits[precision];
    bool up = next > '5';
    if (next == '5') {
      // On a 5 the last kept digit decides, unless a nonzero digit follows: to two digits, 0.375
      // becomes 0.38 but 0.125 becomes 0.12.
      up = (digits[precision - 1] - '0') % 2 == 1;
      for (std::size_t i = precision + 1; i < count; ++i) up = up || digits[i] != '0';
    }
    count = precision;
    if (up) {
      std::size_t at = precision;
      while (at > 0 && digits[at - 1] == '9') digits[--at] = '0';
      // All kept digits were nines: 99.5 to two digits turns into 10 with the exponent raised from
      // 1 to 2, and so prints as 1e+02.
      if (at == 0) {
        digits[0] = '1';
        ++exponent;
      } else {
        ++digits[at - 1];
      }
    }
  }
  while (count > 1 && digits[count - 1] == '0') --count;

  const std::string_view shown(digits, count);
  // Tested after rounding, which may have raised the exponent.
  if (exponent < -4 || exponent >= static_cast<int>(precision)) {
    text += shown[0];
    if (count > 1) text.append(".").append(shown.substr(1));
    text += exponent < 0 ? "e-" : "e+";
    const int size = std::abs(exponent);
    // The exponent has at least two digits, and a third from 100 up.
    if (size >= 100) text += static_cast<char>('0' + size / 100);
    text += static_cast<char>('0' + size / 10 % 10);
    return text += static_cast<char>('0' + size % 10);
  }
  if (exponent < 0)
    return text.append("0.").append(static_cast<std::size_t>(-exponent - 1), '0').append(shown);
  // Zeros dropped above are put back where they hold places before the point: 1500 is kept as 15
  // with exponent 3, so two zeros are added.
  const auto wholeDigits = static_cast<std::size_t>(exponent) + 1;
  if (count <= wholeDigits) return text.append(shown).append(wholeDigits - count, '0');
  return text.append(shown.substr(0, wholeDigits)).append(".").append(shown.substr(wholeDigits));
}

}  // namespace ponder
