#pragma once
// The browser's key names turned into keys of the PC keyboard's form, the same
// as the terminal gives: printable characters in code page 437, Enter 13,
// Backspace 8, Escape 27, and the cursor, editing and function keys as code 0
// followed by the scan code. Pure, so it is tested without a browser.

#include <string>
#include <string_view>

namespace ponder {

// `domKey` is a KeyboardEvent's `key` value in UTF-8: one character, or a
// name such as "Enter" or "ArrowLeft". Returns "" for a key the program has no
// code for (a character outside code page 437, a modifier, F11), which is
// dropped as the terminal edition drops it.
std::string pcKeyFromDomKey(std::string_view domKey);

}  // namespace ponder
