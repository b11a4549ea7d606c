/*
 * Checks how pcKeyFromDomKey turns a browser's key name into key bytes: a single character gives
 * its code page 437 byte, a named key a control byte or an extended code, and a name without a
 * code an empty string.
 */
#include "hosts/web/web_keys.h"

#include <gtest/gtest.h>

#include "platform/platform.h"

namespace ponder {
namespace {

TEST(WebKeys, BrowserKeyNamesGiveTheTerminalsKeys) {
  struct Case {
    const char* domKey;
    std::string key;
  };
  for (const Case& k : {
           Case{"a", "a"},
           Case{" ", " "},
           Case{"~", "~"},
           Case{"Enter", "\r"},
           Case{"Backspace", "\b"},
           Case{"Escape", "\x1b"},
           Case{"ArrowLeft", keys::extended(keys::kScanLeft)},
           Case{"ArrowUp", keys::extended(keys::kScanUp)},
           Case{"Home", keys::extended(keys::kScanHome)},
           Case{"Delete", keys::extended(keys::kScanDelete)},
           Case{"PageDown", keys::extended(keys::kScanPageDown)},
           Case{"F1", keys::extended(59)},
           Case{"F10", keys::extended(68)},
           Case{"\xC3\xA9", "\x82"},  // é in code page 437
           Case{"\xE2\x96\x91", "\xB0"},
       })
    EXPECT_EQ(pcKeyFromDomKey(k.domKey), k.key) << k.domKey;
}

TEST(WebKeys, KeysWithoutACodeAreDropped) {
  // The later entries are near misses: a raw line feed and 0x7f are single bytes yet give nothing,
  // "\xC3" is a UTF-8 sequence cut short, and "\xC3\xA9x" has a letter after a valid character.
  for (const char* domKey : {"", "Shift", "Control", "Tab", "F11", "F12", "Unidentified", "ab",
                             "\xE2\x82\xAC" /* euro */, "\xF0\x9F\x98\x80" /* emoji */, "\x7f",
                             "\n", "\xC3", "\xC3\xA9x"})
    EXPECT_EQ(pcKeyFromDomKey(domKey), "") << domKey;
}

}  // namespace
}  // namespace ponder
