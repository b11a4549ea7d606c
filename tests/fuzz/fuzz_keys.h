#pragma once
// Turns fuzzer bytes into the keys a user could press: each byte is one key,
// the low control codes standing for Enter, Backspace, Escape and the
// extended keys, every other byte typed as itself (some of them keys the
// editors must ignore). A key may come after a short wait.

#include <cstddef>
#include <cstdint>
#include <string>

#include "hosts/memory/memory_platform.h"

namespace ponder::fuzz {

inline std::string keyFor(std::uint8_t byte) {
  switch (byte) {
    case 0:
    case 1:
    case 2:
      return std::string(1, keys::kEnter);
    case 3:
    case 4:
      return std::string(1, keys::kBackspace);
    case 5:
      return std::string(1, keys::kEscape);
    case 6:
      return keys::extended(keys::kScanLeft);
    case 7:
      return keys::extended(keys::kScanRight);
    case 8:
      return keys::extended(keys::kScanHome);
    case 9:
      return keys::extended(keys::kScanDelete);
    case 10:
      return keys::extended(keys::kScanF1);
    case 11:
      return keys::extended(keys::kScanNone);
    default:
      return std::string(1, static_cast<char>(byte));
  }
}

// Queues one key per byte of `data`; a byte above 0xF0 instead makes the next
// key come that many steps later.
inline void pressKeys(MemoryPlatform& platform, const std::uint8_t* data, std::size_t size) {
  double delay = 0;
  for (std::size_t i = 0; i < size; ++i) {
    if (data[i] > 0xF0) {
      delay += (data[i] - 0xF0) * 0.01;
      continue;
    }
    platform.pressKey(keyFor(data[i]), delay);
    delay = 0;
  }
}

}  // namespace ponder::fuzz
