#include "hosts/posix/key_decoder.h"

#include <algorithm>

#include "platform/cp437.h"
#include "platform/platform.h"

namespace ponder {
namespace {

constexpr char kEsc = '\x1b';

// No key's control sequence is longer than this; a longer one is not a key.
constexpr std::size_t kLongestControl = 32;

std::string ext(unsigned char scan) {
  return keys::extended(scan);
}

// What stands at the start of `s`, which begins with ESC, read as a CSI
// (ESC [ parameters final) or SS3 (ESC O x) sequence.
struct ControlScan {
  enum Kind { none, incomplete, whole } kind = none;
  std::size_t length = 0;  // bytes of a whole (or broken-off) sequence
};

ControlScan scanControl(std::string_view s) {
  if (s.size() < 2) return {ControlScan::incomplete};
  if (s[1] == 'O') {
    if (s.size() < 3) return {ControlScan::incomplete};
    auto c = static_cast<unsigned char>(s[2]);
    return {ControlScan::whole, c >= 0x20 && c <= 0x7e ? 3u : 2u};
  }
  if (s[1] != '[') return {};
  std::size_t end = std::min(s.size(), kLongestControl);
  for (std::size_t i = 2; i < end; ++i) {
    auto c = static_cast<unsigned char>(s[i]);
    if (i == 2 && c == '[') continue;  // the Linux console's function keys
    if (c >= 0x40 && c <= 0x7e) return {ControlScan::whole, i + 1};
    // Only parameter and intermediate bytes may stand before the final byte;
    // anything else ends a broken sequence, which is swallowed up to there.
    if (c < 0x20 || c > 0x3f) return {ControlScan::whole, i};
  }
  if (end == kLongestControl) return {ControlScan::whole, kLongestControl};
  return {ControlScan::incomplete};
}

// Continuation bytes present after the lead of `s`, up to `length` - 1.
std::size_t continuationsPresent(std::string_view s, std::size_t length) {
  std::size_t i = 1;
  while (i < length && i < s.size() && isUtf8Continuation(s[i])) ++i;
  return i;
}

}  // namespace

KeyDecoder::KeyDecoder(std::vector<KeySequence> sequences, InputCharset charset)
    : sequences_(std::move(sequences)), charset_(charset) {
  for (const auto& entry : sequences_) longest_ = std::max(longest_, entry.first.size());
}

std::vector<KeySequence> KeyDecoder::standardKeySequences() {
  // clang-format off
  std::vector<KeySequence> table = {
      {"\x1b[D", ext(keys::kScanLeft)},   {"\x1bOD", ext(keys::kScanLeft)},
      {"\x1b[C", ext(keys::kScanRight)},  {"\x1bOC", ext(keys::kScanRight)},
      {"\x1b[A", ext(keys::kScanUp)},     {"\x1bOA", ext(keys::kScanUp)},
      {"\x1b[B", ext(keys::kScanDown)},   {"\x1bOB", ext(keys::kScanDown)},
      {"\x1b[H", ext(keys::kScanHome)},   {"\x1bOH", ext(keys::kScanHome)},
      {"\x1b[1~", ext(keys::kScanHome)},  {"\x1b[7~", ext(keys::kScanHome)},
      {"\x1b[F", ext(keys::kScanEnd)},    {"\x1bOF", ext(keys::kScanEnd)},
      {"\x1b[4~", ext(keys::kScanEnd)},   {"\x1b[8~", ext(keys::kScanEnd)},
      {"\x1b[2~", ext(keys::kScanInsert)}, {"\x1b[3~", ext(keys::kScanDelete)},
      {"\x1b[5~", ext(keys::kScanPageUp)}, {"\x1b[6~", ext(keys::kScanPageDown)},
      {"\x1bOP", ext(keys::kScanF1)},     {"\x1bOQ", ext(keys::kScanF2)},
      {"\x1bOR", ext(keys::kScanF3)},     {"\x1bOS", ext(keys::kScanF4)},
      {"\x1b[11~", ext(keys::kScanF1)},   {"\x1b[12~", ext(keys::kScanF2)},
      {"\x1b[13~", ext(keys::kScanF3)},   {"\x1b[14~", ext(keys::kScanF4)},
      {"\x1b[[A", ext(keys::kScanF1)},    {"\x1b[[B", ext(keys::kScanF2)},
      {"\x1b[[C", ext(keys::kScanF3)},    {"\x1b[[D", ext(keys::kScanF4)},
      {"\x1b[[E", ext(keys::kScanF5)},    {"\x1b[15~", ext(keys::kScanF5)},
      {"\x1b[17~", ext(keys::kScanF6)},   {"\x1b[18~", ext(keys::kScanF7)},
      {"\x1b[19~", ext(keys::kScanF8)},   {"\x1b[20~", ext(keys::kScanF9)},
      {"\x1b[21~", ext(keys::kScanF10)},
  };
  // clang-format on
  return table;
}

void KeyDecoder::feed(std::string_view bytes) {
  // Drop what has been read once it is the larger part, so that the buffer
  // is moved a bounded number of times per byte.
  if (start_ > 4096 && start_ * 2 > buffer_.size()) {
    buffer_.erase(0, start_);
    start_ = 0;
  }
  buffer_ += bytes;
}

void KeyDecoder::consume(std::size_t count) {
  start_ += count;
  if (start_ == buffer_.size()) {
    buffer_.clear();
    start_ = 0;
  }
}

bool KeyDecoder::waitingForSequence() const {
  std::string_view s = rest();
  if (s.empty()) return false;
  auto first = static_cast<unsigned char>(s[0]);
  if (first >= 0x80) {
    if (!charset_.utf8) return false;
    std::size_t length = utf8Length(first);
    return length > s.size() && continuationsPresent(s, length) == s.size();
  }
  if (s[0] != kEsc) return false;
  if (s.size() < longest_)
    for (const auto& [sequence, key] : sequences_)
      if (sequence.size() > s.size() && sequence.compare(0, s.size(), s) == 0) return true;
  return scanControl(s).kind == ControlScan::incomplete;
}

std::string KeyDecoder::nextEscape(bool timedOut) {
  std::string_view s = rest();
  if (waitingForSequence() && !timedOut) return {};
  // The longest known sequence at the start of the buffer wins.
  const KeySequence* best = nullptr;
  for (const auto& entry : sequences_)
    if (s.substr(0, entry.first.size()) == entry.first &&
        (!best || entry.first.size() > best->first.size()))
      best = &entry;
  if (best) {
    consume(best->first.size());
    return best->second;
  }
  if (ControlScan scan = scanControl(s); scan.kind == ControlScan::whole) {
    consume(scan.length);
    return ext(keys::kScanNone);
  }
  consume(1);
  return std::string(1, keys::kEscape);
}

std::string KeyDecoder::next(bool timedOut) {
  while (!empty()) {
    std::string_view s = rest();
    auto first = static_cast<unsigned char>(s[0]);
    if (first == static_cast<unsigned char>(kEsc)) return nextEscape(timedOut);
    if (first < 0x80) {
      consume(1);
      if (first == '\r' || first == '\n') return std::string(1, keys::kEnter);
      if (first == 127 || first == 8) return std::string(1, keys::kBackspace);
      return std::string(1, static_cast<char>(first));
    }
    int cp437 = -1;
    if (!charset_.utf8) {
      consume(1);
      cp437 = charset_.high[first - 0x80];
    } else {
      std::size_t length = utf8Length(first);
      std::size_t present = continuationsPresent(s, length);
      if (length != 0 && present == s.size() && present < length && !timedOut)
        return {};  // the rest of the character is still on its way
      if (length == 0 || present < length) {
        consume(present);  // a broken character is left out
        continue;
      }
      char32_t c = decodeUtf8(s, length);
      consume(length);
      cp437 = unicodeToCp437(c);
    }
    if (cp437 >= 0x80) return std::string(1, static_cast<char>(cp437));
    // A character the code page lacks is left out, and the next one follows.
  }
  return {};
}

}  // namespace ponder
