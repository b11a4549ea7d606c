#include "hosts/posix/locale_charset.h"

#include <langinfo.h>

#include <climits>
#include <cstring>
#include <cwchar>

#include "platform/cp437.h"

namespace ponder {
namespace {

// The nearest ASCII for each code-page-437 byte, for a character set that
// lacks the character itself: letters without their accents, box drawing as
// + - | =, blocks and shades as #.
constexpr char kLowAscii[] = " oo****.#o#oo***><|!PS-|^v><L-^v";  // 0..31
constexpr char kHighAscii[] =
    "CueaaaaceeeiiiAA"   // 0x80
    "EaAooouuyOUcLYPf"   // 0x90
    "aiounNao?--//!<>"   // 0xA0
    ":##|++++++|+++++"   // 0xB0
    "++++-++++++++=++"   // 0xC0
    "+++++++++++#####"   // 0xD0
    "asGpSsutFOOd8fen"   // 0xE0
    "=+><()/~o..vn2# ";  // 0xF0
static_assert(sizeof kLowAscii == 32 + 1 && sizeof kHighAscii == 128 + 1);

char nearestAscii(unsigned char byte) {
  if (byte < 32) return kLowAscii[byte];
  if (byte == 127) return '^';
  if (byte < 127) return static_cast<char>(byte);
  return kHighAscii[byte - 128];
}

}  // namespace

InputCharset localeCharset() {
  InputCharset charset;
  charset.utf8 = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
  for (int byte = 0x80; byte <= 0xff && !charset.utf8; ++byte) {
    std::wint_t c = std::btowc(byte);
    charset.high[static_cast<std::size_t>(byte - 0x80)] =
        static_cast<std::int16_t>(c == WEOF ? -1 : unicodeToCp437(static_cast<char32_t>(c)));
  }
  return charset;
}

std::string localeGlyph(unsigned char byte) {
  if (byte >= 32 && byte < 127) return std::string(1, static_cast<char>(byte));
  char bytes[MB_LEN_MAX];
  std::mbstate_t state{};
  std::size_t n = std::wcrtomb(bytes, static_cast<wchar_t>(cp437ToUnicode(byte)), &state);
  if (n != static_cast<std::size_t>(-1) && n > 0) return std::string(bytes, n);
  return std::string(1, nearestAscii(byte));
}

std::string inLocaleCharset(std::string_view cp437) {
  std::string text;
  text.reserve(cp437.size());
  for (char c : cp437) {
    auto byte = static_cast<unsigned char>(c);
    if ((byte >= 32 && byte < 127) || c == '\n')
      text += c;
    else
      text += localeGlyph(byte);
  }
  return text;
}

}  // namespace ponder
