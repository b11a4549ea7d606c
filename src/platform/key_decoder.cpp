/*
 * Cuts a stream of terminal bytes into keys, one per call of next(). Fed bytes collect in buffer_,
 * and next() removes from its front what it turns into a key. A byte other than ESC gives a key at
 * once; an ESC is matched against the sequence table, and waitingForSequence() holds it back while
 * further bytes could still complete a sequence. No time is measured here: the caller does the
 * waiting and reports its end through escapeTimedOut.
 */
#include "platform/key_decoder.h"

#include "platform/platform.h"

namespace ponder {
namespace {

constexpr char kEsc = '\x1b';

std::string ext(unsigned char scan) {
  return keys::extended(scan);
}

// Length of a complete CSI (ESC [ ... final) or SS3 (ESC O x) sequence at the
// start of `s`, 0 when it is not complete yet.
std::size_t controlSequenceLength(std::string_view s) {
  // The result is also 0 when ESC is followed by neither '[' nor 'O', so next() then gives Escape
  // and leaves the second byte as a key of its own.
  if (s.size() < 2) return 0;
  if (s[1] == 'O') return s.size() >= 3 ? 3 : 0;
  if (s[1] != '[') return 0;
  for (std::size_t i = 2; i < s.size(); ++i) {
    auto c = static_cast<unsigned char>(s[i]);
    // A '[' right after "ESC [" is not taken as the final byte, because the Linux console sends F1
    // as ESC [ [ A; ending there would leave the A behind as a typed letter.
    if (c >= 0x40 && c <= 0x7e && !(i == 2 && c == '[')) return i + 1;
  }
  return 0;
}

}  // namespace

// Order matters for equal sequences: next() keeps the first of them. Entries that do not begin
// with ESC never match, since other bytes are handed out before the table is searched.
KeyDecoder::KeyDecoder(std::vector<KeySequence> sequences) : sequences_(std::move(sequences)) {}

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

bool KeyDecoder::waitingForSequence() const {
  // Just strictly longer table entries count here, so a buffer that already equals a sequence does
  // not wait unless another one extends it.
  if (buffer_.empty() || buffer_[0] != kEsc) return false;
  for (const auto& [sequence, key] : sequences_)
    if (sequence.size() > buffer_.size() && sequence.compare(0, buffer_.size(), buffer_) == 0)
      return true;
  // An unknown CSI or SS3 sequence still arriving.
  return buffer_.size() >= 2 && (buffer_[1] == '[' || buffer_[1] == 'O') &&
         controlSequenceLength(buffer_) == 0;
}

std::string KeyDecoder::next(bool escapeTimedOut) {
  if (buffer_.empty()) return {};
  auto first = static_cast<unsigned char>(buffer_[0]);
  if (first != static_cast<unsigned char>(kEsc)) {
    buffer_.erase(0, 1);
    if (first == '\r' || first == '\n') return std::string(1, keys::kEnter);
    if (first == 127 || first == 8) return std::string(1, keys::kBackspace);
    // Bytes from 128 up pass through unchanged, one key per byte.
    return std::string(1, static_cast<char>(first));
  }
  // The longest known sequence at the start of the buffer wins.
  const KeySequence* best = nullptr;
  for (const auto& entry : sequences_)
    if (buffer_.compare(0, entry.first.size(), entry.first) == 0 &&
        (!best || entry.first.size() > best->first.size()))
      best = &entry;
  // This comes before the match is used, so that a short sequence is not taken while a longer one
  // may be arriving. After a timeout the best match so far is accepted.
  if (waitingForSequence() && !escapeTimedOut) return {};
  if (best) {
    buffer_.erase(0, best->first.size());
    return best->second;
  }
  // For example, ESC [ 1 ; 5 C is not in the standard table; its six bytes go together, so none of
  // them shows up as typed text.
  if (std::size_t length = controlSequenceLength(buffer_); length > 0) {
    buffer_.erase(0, length);
    return ext(keys::kScanNone);
  }
  // Just the ESC is removed; bytes after it stay and are read as ordinary keys by later calls.
  buffer_.erase(0, 1);
  return std::string(1, keys::kEscape);
}

}  // namespace ponder
