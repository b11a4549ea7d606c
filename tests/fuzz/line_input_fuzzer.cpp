// Arbitrary keys through the line input of the yes/no questions, answer after
// answer until the keys run out: every answer is what the rules leave of a
// line of at most 255 characters.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "fuzz_keys.h"
#include "hosts/memory/memory_platform.h"
#include "platform/errors.h"

namespace {

constexpr std::string_view kPrompts[] = {
    "",
    "   Do you want a printed listing of this interaction?  (Y/N) [N] ",
    " Would you like to return to DOS?   (Y or N)",
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  ponder::MemoryPlatform platform;
  ponder::Screen& screen = platform.screen();
  screen.moveCursor(data[0] % ponder::Screen::kScrollRows + 1, 1);
  const std::string_view prompt = kPrompts[data[0] / 32 % std::size(kPrompts)];
  ponder::fuzz::pressKeys(platform, data + 1, size - 1);
  try {
    for (;;) {
      const std::string answer = ponder::lineInput(platform, prompt);
      if (answer.size() > 255) std::abort();
      // A quoted answer runs to the next quote, any other to the first comma.
      if (answer.find('"') != std::string::npos && answer.find(',') != std::string::npos)
        std::abort();
      if (screen.cursorColumn() != 1) std::abort();  // the line is ended
    }
  } catch (const ponder::ProgramExit&) {
    // The keys have run out.
  }
  return 0;
}
