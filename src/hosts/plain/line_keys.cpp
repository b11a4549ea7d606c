#include "hosts/plain/line_keys.h"

#include "platform/platform.h"

namespace ponder {
namespace {

// Far more than any answer takes; a longer line keeps only its beginning,
// so that input without line ends cannot fill the memory.
constexpr std::size_t kLongestLine = 4096;

}  // namespace

LineKeys::LineKeys(InputCharset charset) : decoder_(KeyDecoder::standardKeySequences(), charset) {}

void LineKeys::feed(std::string_view bytes) {
  for (char byte : bytes) {
    if (byte == '\n') {
      endLine();
    } else if (line_.size() < kLongestLine) {
      line_ += byte;
    }
  }
}

void LineKeys::endOfInput() {
  if (ended_) return;
  if (!line_.empty()) endLine();
  ended_ = true;
}

void LineKeys::endLine() {
  decoder_.feed(line_);
  line_.clear();
  // The whole line is there: nothing more of a key's sequence can follow.
  for (std::string key = decoder_.next(true); !key.empty(); key = decoder_.next(true)) {
    bool character = key.size() == 1 && key[0] != keys::kEscape && key[0] != keys::kEnter;
    if (character) keys_.push_back(std::move(key));
  }
  keys_.emplace_back(1, keys::kEnter);
}

std::string LineKeys::nextKey() {
  if (keys_.empty()) return {};
  std::string key = std::move(keys_.front());
  keys_.pop_front();
  return key;
}

void LineKeys::discard() {
  keys_.clear();
  line_.clear();
}

}  // namespace ponder
