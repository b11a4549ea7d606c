/*
 * Turns a browser key name into the program's key string in two steps: a lookup in a fixed table
 * of names, then, for a name not found there, a reading as one UTF-8 character mapped to code page
 * 437. The result is empty when both fail.
 */
#include "hosts/web/web_keys.h"

#include <array>

#include "platform/cp437.h"
#include "platform/platform.h"

namespace ponder {
namespace {

struct NamedKey {
  std::string_view name;
  unsigned char scan;  // 0: an ordinary key, its code in `code`
  char code;
};

constexpr std::array<NamedKey, 23> kNamedKeys = {{
    {"Enter", 0, keys::kEnter},
    {"Backspace", 0, keys::kBackspace},
    {"Escape", 0, keys::kEscape},
    {"ArrowUp", keys::kScanUp, 0},
    {"ArrowDown", keys::kScanDown, 0},
    {"ArrowLeft", keys::kScanLeft, 0},
    {"ArrowRight", keys::kScanRight, 0},
    {"Home", keys::kScanHome, 0},
    {"End", keys::kScanEnd, 0},
    {"Insert", keys::kScanInsert, 0},
    {"Delete", keys::kScanDelete, 0},
    {"PageUp", keys::kScanPageUp, 0},
    {"PageDown", keys::kScanPageDown, 0},
    {"F1", keys::kScanF1, 0},
    {"F2", keys::kScanF2, 0},
    {"F3", keys::kScanF3, 0},
    {"F4", keys::kScanF4, 0},
    {"F5", keys::kScanF5, 0},
    {"F6", keys::kScanF6, 0},
    {"F7", keys::kScanF7, 0},
    {"F8", keys::kScanF8, 0},
    {"F9", keys::kScanF9, 0},
    {"F10", keys::kScanF10, 0},
}};

// The one character `text` encodes in UTF-8, or -1 when it is not exactly one
// well-formed character.
long singleCharacter(std::string_view text) {
  if (text.empty()) return -1;
  std::size_t length = utf8Length(static_cast<unsigned char>(text[0]));
  // The size must equal the length the first byte announces, so "F11" is refused here: "F"
  // announces one byte and there are three.
  if (length == 0 || text.size() != length) return -1;
  for (std::size_t i = 1; i < length; ++i)
    if (!isUtf8Continuation(text[i])) return -1;
  return static_cast<long>(decodeUtf8(text, length));
}

}  // namespace

std::string pcKeyFromDomKey(std::string_view domKey) {
  for (const NamedKey& key : kNamedKeys) {
    if (key.name != domKey) continue;
    // A nonzero scan code decides the form; `code` is read only when it is 0.
    if (key.scan != 0) return keys::extended(key.scan);
    return std::string(1, key.code);
  }
  long c = singleCharacter(domKey);
  if (c < 0) return {};
  int byte = unicodeToCp437(static_cast<char32_t>(c));
  if (byte < 0) return {};
  // One byte whatever the UTF-8 length: "é" comes in as two bytes and leaves as 0x82.
  return std::string(1, static_cast<char>(byte));
}

}  // namespace ponder
