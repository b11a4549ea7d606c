// Arbitrary terminal bytes through the key decoder, fed in pieces and read
// with and without the escape time-out: every key is a PC key (characters
// beyond ASCII as code page 437 bytes, those it lacks left out), nothing is
// returned while the decoder says it waits for more, and once the time-out
// has passed every byte is decoded.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "hosts/posix/key_decoder.h"

namespace {

void checkKey(const std::string& key) {
  const bool ordinary = key.size() == 1;
  const bool extended = key.size() == 2 && key[0] == '\0';
  if (!ordinary && !extended) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  // A terminal's own sequence that overlaps the standard ones comes first.
  auto sequences = ponder::KeyDecoder::standardKeySequences();
  sequences.insert(sequences.begin(), {"\x1b[1;5D", std::string{'\0', 115}});
  ponder::KeyDecoder decoder(std::move(sequences));

  // The first byte sets the piece length and how often the time-out passes.
  const std::size_t piece = data[0] % 8 + 1;
  const unsigned timeOutEvery = data[0] / 8 % 4 + 1;
  const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
  unsigned round = 0;
  for (std::size_t at = 0; at < bytes.size(); at += piece) {
    decoder.feed(bytes.substr(at, piece));
    const bool timedOut = ++round % timeOutEvery == 0;
    for (std::string key; !(key = decoder.next(timedOut)).empty();) checkKey(key);
    if (!timedOut && !decoder.empty() && !decoder.waitingForSequence()) std::abort();
  }
  // After the time-out each call takes at least one byte; it returns no key
  // only when the rest were characters the code page lacks, left out.
  std::size_t calls = 0;
  while (!decoder.empty()) {
    const std::string key = decoder.next(true);
    if (key.empty() ? !decoder.empty() : (checkKey(key), false)) std::abort();
    if (++calls > bytes.size()) std::abort();
  }
  return 0;
}
