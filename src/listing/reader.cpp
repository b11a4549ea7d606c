#include "listing/reader.h"

#include <algorithm>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace ponder::listing {
namespace {

constexpr unsigned char kEsc = 27;

// Bytes of arguments that follow ESC and each code letter.
constexpr std::int8_t kUnknown =
    -1;  // a code the reader does not know: its letter alone is dropped
constexpr std::int8_t kNulList = -2;  // a list ended by NUL follows
struct CodeArguments {
  std::string_view codes;
  std::int8_t bytes;
};
constexpr CodeArguments kCodeArguments[] = {
    {"@<OEFGH45012MPgT6789=>#\x0e\x0f", 0},
    {"N-W3AQlJjU!xkpSRtIis a/rwq%+h\x19"
     "Cb",
     1},
    {"KLYZ$\\efc?", 2},
    {"*^&:X(", 3},
    {".", 6},
    {"DB", kNulList},
};
constexpr std::array<std::int8_t, 256> kArgumentBytes = [] {
  std::array<std::int8_t, 256> table{};
  table.fill(kUnknown);
  for (const auto& [codes, bytes] : kCodeArguments)
    for (char c : codes) table[static_cast<unsigned char>(c)] = bytes;
  return table;
}();

int word(unsigned char low, unsigned char high) {
  return low + 256 * high;
}

// The end of the run of printable ASCII (32 to 126) that starts at `p`.
const char* endOfPrintable(const char* p, const char* end) {
#if defined(__SSE2__)
  // Sixteen bytes at a time, a third of the text rendering's time saved:
  // as signed bytes, 128..255 are below 32 too.
  const __m128i blank = _mm_set1_epi8(32);
  const __m128i del = _mm_set1_epi8(127);
  while (end - p >= 16) {
    __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    int stops = _mm_movemask_epi8(_mm_or_si128(_mm_cmplt_epi8(v, blank), _mm_cmpeq_epi8(v, del)));
    if (stops != 0) return p + __builtin_ctz(static_cast<unsigned>(stops));
    p += 16;
  }
#endif
  while (p < end && static_cast<unsigned char>(*p - 32) < 95) ++p;
  return p;
}

}  // namespace

// Text and the codes of nearly every line, until a longer code starts or the
// bytes run out.
const char* Reader::readText(const char* p, const char* const end) {
  while (p < end) {
    const char* run = p;
    p = endOfPrintable(p, end);
    if (p > run) {
      carriage_.printRun(run, static_cast<std::size_t>(p - run));
      if (p == end) break;
    }
    // CR LF and ESC E / ESC F end and start nearly every line ponder prints:
    // taken here, not through control() and the escape state, they save a
    // quarter of the text rendering's time (listing_bench).
    const auto byte = static_cast<unsigned char>(*p);
    if (byte == '\r' && end - p >= 2 && p[1] == '\n') {
      p += 2;
      carriage_.newLine();
      continue;
    }
    if (byte == kEsc && end - p >= 2 && (p[1] == 'E' || p[1] == 'F')) {
      carriage_.setEmphasised(p[1] == 'E');
      p += 2;
      continue;
    }
    if (byte >= 128) {
      run = p;
      while (p < end && static_cast<unsigned char>(*p) >= 128) ++p;
      carriage_.printUpperHalf(reinterpret_cast<const unsigned char*>(run),
                               static_cast<std::size_t>(p - run));
      continue;
    }
    ++p;
    if (byte == kEsc) {
      mode_ = Mode::kEscape;
      break;
    }
    carriage_.control(byte);  // DEL prints nothing
  }
  return p;
}

void Reader::feed(std::string_view bytes) {
  const char* p = bytes.data();
  const char* const end = p + bytes.size();
  while (p < end) {
    switch (mode_) {
      case Mode::kText:
        p = readText(p, end);
        break;
      case Mode::kEscape:
        escape(static_cast<unsigned char>(*p++));
        break;
      case Mode::kArguments:
        args_[argCount_++] = static_cast<unsigned char>(*p++);
        if (argCount_ == argsNeeded_) arguments();
        break;
      case Mode::kSkip: {
        auto n = std::min<std::uint64_t>(skipCount_, static_cast<std::uint64_t>(end - p));
        p += n;
        skipCount_ -= n;
        if (skipCount_ == 0) mode_ = Mode::kText;
        break;
      }
      case Mode::kSkipToNul: {
        auto byte = static_cast<unsigned char>(*p++);
        if (byte == 0)
          mode_ = Mode::kText;
        else if (collectTabs_)
          carriage_.addTabStop(byte);
        break;
      }
      case Mode::kSkipRle: {
        auto byte = static_cast<unsigned char>(*p++);
        if (rleLiterals_ > 0) {
          --rleLiterals_;
        } else if (rleRepeat_) {
          rleRepeat_ = false;
        } else {
          // A counter: below 128, that many plus one literal bytes follow;
          // otherwise one byte repeated 257 minus the counter times.
          std::uint64_t unpacked = byte < 128 ? byte + 1u : 257u - byte;
          if (byte < 128)
            rleLiterals_ = unpacked;
          else
            rleRepeat_ = true;
          skipCount_ -= std::min(skipCount_, unpacked);
        }
        if (skipCount_ == 0 && rleLiterals_ == 0 && !rleRepeat_) mode_ = Mode::kText;
        break;
      }
    }
  }
}

void Reader::finish() {
  carriage_.finish();
  mode_ = Mode::kText;
  skipCount_ = 0;
}

void Reader::escape(unsigned char code) {
  command_ = code;
  argCount_ = 0;
  mode_ = Mode::kText;
  const int needed = kArgumentBytes[code];
  if (needed == kUnknown) {
    // An ESC cut short by a control code: the code still acts.
    if (code == kEsc)
      mode_ = Mode::kEscape;
    else if (code < 32)
      carriage_.control(code);
    return;
  }
  if (needed == kNulList) {
    mode_ = Mode::kSkipToNul;
    collectTabs_ = code == 'D';
    if (collectTabs_) carriage_.startTabStops();
    return;
  }
  argsNeeded_ = static_cast<std::size_t>(needed);
  if (needed == 0)
    arguments();
  else
    mode_ = Mode::kArguments;
}

void Reader::arguments() {
  mode_ = Mode::kText;
  const auto& a = args_;
  switch (command_) {
    case 'C':
      // ESC C 0 n: the length in inches follows.
      if (argCount_ == 1 && a[0] == 0) {
        argsNeeded_ = 2;
        mode_ = Mode::kArguments;
        return;
      }
      break;
    case 'b':  // vertical tabs in a channel: a list ended by NUL follows
      mode_ = Mode::kSkipToNul;
      collectTabs_ = false;
      return;
    // Graphics and downloaded characters: their data is skipped.
    case 'K':
    case 'L':
    case 'Y':
    case 'Z':
      return skip(static_cast<std::uint64_t>(word(a[0], a[1])));
    case '*': {
      int perColumn = a[0] >= 64 ? 6 : a[0] >= 32 ? 3 : 1;
      return skip(static_cast<std::uint64_t>(word(a[1], a[2])) * perColumn);
    }
    case '^':
      return skip(static_cast<std::uint64_t>(word(a[1], a[2])) * 2);
    case '&':
      return skip(a[2] >= a[1] ? static_cast<std::uint64_t>(a[2] - a[1] + 1) * 12 : 0);
    case '(':
      return skip(static_cast<std::uint64_t>(word(a[1], a[2])));
    case '.': {
      // Raster graphics: a[3] rows of word(a[4], a[5]) dots, packed eight to a byte.
      std::uint64_t bytes = static_cast<std::uint64_t>(a[3]) * ((word(a[4], a[5]) + 7) / 8);
      if (a[0] == 1 && bytes > 0) {
        mode_ = Mode::kSkipRle;
        skipCount_ = bytes;
        rleLiterals_ = 0;
        rleRepeat_ = false;
        return;
      }
      return skip(bytes);
    }
    default:
      break;
  }
  carriage_.command(command_, args_.data(), argCount_);
}

void Reader::skip(std::uint64_t count) {
  skipCount_ = count;
  mode_ = count > 0 ? Mode::kSkip : Mode::kText;
}

}  // namespace ponder::listing
