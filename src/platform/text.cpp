/*
 * Changes the case of code page 437 text one byte at a time, so length and positions stay the
 * same. ASCII letters are shifted by arithmetic; the others are looked up in one pair table that
 * is read in either direction, and a byte found in neither passes through.
 */
#include "platform/text.h"

#include <array>

namespace ponder {
namespace {

// Lower-case / upper-case pairs of code page 437 beyond plain ASCII.
constexpr std::array<std::pair<unsigned char, unsigned char>, 7> kPairs{{
    {0x84, 0x8E},
    {0x94, 0x99},
    {0x81, 0x9A},
    {0x82, 0x90},
    {0xA4, 0xA5},
    {0x86, 0x8F},
    {0x87, 0x80},
}};

char toUpper(char ch) {
  // Where char is signed, 0x84 would compare as -124 and match no pair, hence the unsigned copy.
  auto c = static_cast<unsigned char>(ch);
  if (c >= 'a' && c <= 'z') return static_cast<char>(c - 'a' + 'A');
  for (auto [lower, upper] : kPairs)
    if (c == lower) return static_cast<char>(upper);
  return ch;
}

char toLower(char ch) {
  auto c = static_cast<unsigned char>(ch);
  if (c >= 'A' && c <= 'Z') return static_cast<char>(c - 'A' + 'a');
  for (auto [lower, upper] : kPairs)
    if (c == upper) return static_cast<char>(lower);
  return ch;
}

}  // namespace

std::string upperCase(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = toUpper(c);
  return out;
}

std::string lowerCase(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = toLower(c);
  return out;
}

}  // namespace ponder
