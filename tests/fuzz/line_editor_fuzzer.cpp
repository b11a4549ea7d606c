// Arbitrary keys through the reply editor, reply after reply until the keys
// run out: every reply is at most 76 printable characters (ASCII or code page
// 437 above it), the typing measure stays within its cap, and the cursor stays
// on the screen.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "console/line_editor.h"
#include "fuzz_keys.h"
#include "hosts/memory/memory_platform.h"
#include "platform/errors.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  ponder::MemoryPlatform platform;
  ponder::Screen& screen = platform.screen();
  // The first byte places the cursor in the text area, where every reply
  // starts; the second chooses the time base.
  screen.moveCursor(data[0] % ponder::Screen::kScrollRows + 1,
                    data[0] / 8 % ponder::Screen::kColumns + 1);
  ponder::PacingState pacing;
  pacing.timeBase = data[1] % 2 == 0 ? 1.0f : 1500.5f;
  ponder::fuzz::pressKeys(platform, data + 2, size - 2);
  try {
    for (;;) {
      const std::string reply = ponder::readReply(platform, pacing);
      if (reply.size() > 76) std::abort();
      for (char c : reply)
        if (static_cast<unsigned char>(c) < 32 || c == 127) std::abort();
      if (pacing.typingTime > 12 * pacing.timeBase) std::abort();
      if (screen.cursorRow() < 1 || screen.cursorRow() > ponder::Screen::kScrollRows) std::abort();
    }
  } catch (const ponder::ProgramExit&) {
    // The keys have run out.
  }
  return 0;
}
