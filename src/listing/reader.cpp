#include "listing/reader.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <span>
#include <utility>

namespace ponder::listing {
namespace {

constexpr unsigned char kEsc = 27;

using Arguments = std::span<const unsigned char>;
using PrintMode = Carriage::Mode;
using Pitch = Carriage::Pitch;

// What follows a code and its arguments.
struct Then {
  enum What : std::uint8_t {
    kText,
    kData,        // `bytes` of graphics or characters, skipped
    kPackedData,  // run-length packed graphics, `bytes` when unpacked, skipped
    kNulList,     // a list ended by NUL, skipped
    kTabStops,    // tab stops ended by NUL
    kOneMoreArgument,
  } what = kText;
  std::uint64_t bytes = 0;
};
constexpr Then kText{};

constexpr Then data(std::uint64_t bytes) {
  return {Then::kData, bytes};
}

unsigned word(Arguments a, std::size_t low) {
  return a[low] + 256u * a[low + 1];
}

// What a code does to the carriage, its arguments all there, and what follows.
using Action = Then (*)(Carriage&, Arguments);

template <PrintMode mode, bool on>
Then switchMode(Carriage& c, Arguments) {
  c.setMode(mode, on);
  return kText;
}

template <PrintMode mode>
Then modeByArgument(Carriage& c, Arguments a) {
  c.setMode(mode, (a[0] & 1) != 0);
  return kText;
}

template <Pitch pitch>
Then selectPitch(Carriage& c, Arguments) {
  c.setPitch(pitch);
  return kText;
}

// ESC ! n: the pitch and the print modes at once, each a bit of n.
Then masterSelect(Carriage& c, Arguments a) {
  c.setPitch(a[0] & 1 ? Pitch::kElite : Pitch::kPica);
  constexpr std::pair<unsigned, PrintMode> kBits[] = {
      {4, PrintMode::kCondensed},    {8, PrintMode::kEmphasised}, {16, PrintMode::kDoubleStrike},
      {32, PrintMode::kDoubleWidth}, {64, PrintMode::kItalic},    {128, PrintMode::kUnderline}};
  for (auto [bit, mode] : kBits) c.setMode(mode, (a[0] & bit) != 0);
  return kText;
}

// A line spacing of numerator/denominator inch.
template <int numerator, int denominator>
Then fixedSpacing(Carriage& c, Arguments) {
  c.setLineSpacing(kUnitsPerInchY * numerator / denominator);
  return kText;
}

// A line spacing of n steps of 1/perInch inch.
template <int perInch>
Then spacingInSteps(Carriage& c, Arguments a) {
  c.setLineSpacing(a[0] * (kUnitsPerInchY / perInch));
  return kText;
}

// ESC C n: the page length in lines; ESC C 0 n: in inches, n after the 0.
Then pageLength(Carriage& c, Arguments a) {
  if (a[0] != 0) {
    if (a[0] <= 127) c.setPageLengthInLines(a[0]);
    return kText;
  }
  if (a.size() == 1) return {Then::kOneMoreArgument};
  if (a[1] >= 1 && a[1] <= 22) c.setPageLength(a[1] * kUnitsPerInchY);
  return kText;
}

// ESC . c v h m nL nH: m rows of nL + 256 nH dots, packed eight to a byte,
// run-length packed when c is 1.
Then rasterGraphics(Carriage&, Arguments a) {
  const std::uint64_t bytes = std::uint64_t{a[3]} * ((word(a, 4) + 7) / 8);
  return {a[0] == 1 ? Then::kPackedData : Then::kData, bytes};
}

struct Code {
  std::string_view letters;  // after ESC; codes alike share a row
  std::uint8_t arguments;    // bytes after the letter
  Action act = nullptr;      // none: the code changes nothing on the page
};

// Every escape code the reader knows; any other letter is dropped alone.
constexpr Code kCodes[] = {
    {"@", 0,
     [](Carriage& c, Arguments) {
       c.reset();
       return kText;
     }},
    // Print modes and pitch.
    {"E", 0, switchMode<PrintMode::kEmphasised, true>},
    {"F", 0, switchMode<PrintMode::kEmphasised, false>},
    {"G", 0, switchMode<PrintMode::kDoubleStrike, true>},
    {"H", 0, switchMode<PrintMode::kDoubleStrike, false>},
    {"4", 0, switchMode<PrintMode::kItalic, true>},
    {"5", 0, switchMode<PrintMode::kItalic, false>},
    {"\x0e", 0, switchMode<PrintMode::kOneLineDouble, true>},
    {"\x0f", 0, switchMode<PrintMode::kCondensed, true>},
    {"-", 1, modeByArgument<PrintMode::kUnderline>},
    {"W", 1, modeByArgument<PrintMode::kDoubleWidth>},
    {"P", 0, selectPitch<Pitch::kPica>},
    {"M", 0, selectPitch<Pitch::kElite>},
    {"g", 0, selectPitch<Pitch::kFifteen>},
    {"!", 1, masterSelect},
    // Line spacing, paper feed and page length.
    {"0", 0, fixedSpacing<1, 8>},
    {"1", 0, fixedSpacing<7, 72>},
    {"2", 0, fixedSpacing<1, 6>},
    {"3", 1, spacingInSteps<216>},
    {"A", 1, spacingInSteps<72>},
    {"+", 1, spacingInSteps<360>},
    {"J", 1,
     [](Carriage& c, Arguments a) {
       c.feed(a[0] * (kUnitsPerInchY / 216));
       return kText;
     }},
    {"C", 1, pageLength},
    {"N", 1,
     [](Carriage& c, Arguments a) {
       if (a[0] >= 1 && a[0] <= 127) c.setSkip(a[0]);
       return kText;
     }},
    {"O", 0,
     [](Carriage& c, Arguments) {
       c.setSkip(0);
       return kText;
     }},
    // Margins, positions and tab stops.
    {"Q", 1,
     [](Carriage& c, Arguments a) {
       c.setRightMargin(a[0]);
       return kText;
     }},
    {"l", 1,
     [](Carriage& c, Arguments a) {
       c.setLeftMargin(a[0]);
       return kText;
     }},
    {"$", 2,
     [](Carriage& c, Arguments a) {
       c.moveTo(static_cast<int>(word(a, 0)) * (kDotsPerInchX / 60));
       return kText;
     }},
    {"\\", 2,
     [](Carriage& c, Arguments a) {
       c.moveBy(static_cast<std::int16_t>(word(a, 0)));
       return kText;
     }},
    {"D", 0,
     [](Carriage& c, Arguments) {
       c.startTabStops();
       return Then{Then::kTabStops};
     }},
    // Vertical tabs, graphics and downloaded characters: their data is skipped.
    {"B", 0, [](Carriage&, Arguments) { return Then{Then::kNulList}; }},
    {"b", 1, [](Carriage&, Arguments) { return Then{Then::kNulList}; }},
    {"KLYZ", 2, [](Carriage&, Arguments a) { return data(word(a, 0)); }},
    {"*", 3,
     [](Carriage&, Arguments a) {
       const unsigned perColumn = a[0] >= 64 ? 6 : a[0] >= 32 ? 3 : 1;
       return data(std::uint64_t{word(a, 1)} * perColumn);
     }},
    {"^", 3, [](Carriage&, Arguments a) { return data(std::uint64_t{word(a, 1)} * 2); }},
    {"&", 3,
     [](Carriage&, Arguments a) {
       return data(a[2] >= a[1] ? std::uint64_t{a[2] - a[1] + 1u} * 12 : 0);
     }},
    {"(", 3, [](Carriage&, Arguments a) { return data(word(a, 1)); }},
    {".", 6, rasterGraphics},
    // Codes that change nothing on the page.
    {"<T6789=>#", 0},
    {"jUxkpSRtIis a/rwq%h\x19", 1},
    {"efc?", 2},
    {":X", 3},
};

struct Known {
  bool known = false;
  std::uint8_t arguments = 0;
  Action act = nullptr;
};

constexpr std::array<Known, 256> kByLetter = [] {
  std::array<Known, 256> table{};
  for (const Code& code : kCodes) {
    for (char letter : code.letters) {
      Known& entry = table[static_cast<unsigned char>(letter)];
      if (entry.known) throw "a code in two rows";  // not a constant: the build stops
      entry = {true, code.arguments, code.act};
    }
  }
  return table;
}();

bool isPrintableAscii(char c) {
  return static_cast<unsigned char>(c - 32) < 95;
}

bool isUpperHalf(char c) {
  return static_cast<unsigned char>(c) >= 128;
}

// The index of the first nonzero byte of a word read from memory; 8 for zero.
int firstNonzeroByte(std::uint64_t word) {
  if constexpr (std::endian::native == std::endian::little)
    return std::countr_zero(word) / 8;
  else
    return std::countl_zero(word) / 8;
}

// The end of the run of printable ASCII that starts at `p`. Sixteen bytes at
// a time: a flag for each, which compilers compute in a few vector
// instructions, read back as two words, the first nonzero one telling where
// the run ends; then byte by byte.
const char* endOfPrintableAscii(const char* p, const char* const end) {
  constexpr int kBlock = 16;
  for (; end - p >= kBlock; p += kBlock) {
    std::array<unsigned char, kBlock> stops;
    for (int i = 0; i < kBlock; ++i) stops[i] = isPrintableAscii(p[i]) ? 0 : 1;
    std::uint64_t low, high;
    std::memcpy(&low, stops.data(), sizeof low);
    std::memcpy(&high, stops.data() + sizeof low, sizeof high);
    if ((low | high) != 0) {
      // A zero word counts all its bytes: eight of the first, then the second's.
      const int first = firstNonzeroByte(low);
      return p + first + (low == 0 ? firstNonzeroByte(high) : 0);
    }
  }
  while (p < end && isPrintableAscii(*p)) ++p;
  return p;
}

}  // namespace

// Characters and control codes, and the escape codes whose letter is there
// too, until a code's arguments or data are still to come or the bytes run out.
const char* Reader::readText(const char* p, const char* const end) {
  while (p < end) {
    // Control codes come in pairs and more (CR LF, ESC E CR LF): a run is
    // looked for only where one starts.
    if (isPrintableAscii(*p)) {
      const char* run = p;
      p = endOfPrintableAscii(p + 1, end);
      carriage_.printAscii(std::string_view(run, static_cast<std::size_t>(p - run)));
      if (p == end) break;
    }
    if (isUpperHalf(*p)) {
      const char* run = p;
      while (p < end && isUpperHalf(*p)) ++p;
      carriage_.printUpperHalf(std::string_view(run, static_cast<std::size_t>(p - run)));
      continue;
    }
    const auto byte = static_cast<unsigned char>(*p++);
    if (byte != kEsc) {
      carriage_.control(byte);  // DEL prints nothing
      continue;
    }
    // Nearly every line starts with a code of one letter: done here, not
    // through feed()'s states.
    mode_ = Mode::kEscape;
    if (p == end) break;
    escape(static_cast<unsigned char>(*p++));
    if (mode_ != Mode::kText) break;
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
      case Mode::kSkipToNul:
      case Mode::kTabStops: {
        auto byte = static_cast<unsigned char>(*p++);
        if (byte == 0)
          mode_ = Mode::kText;
        else if (mode_ == Mode::kTabStops)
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
  mode_ = Mode::kText;
  const Known& entry = kByLetter[code];
  if (!entry.known) {
    // An ESC cut short by a control code: the code still acts.
    if (code == kEsc)
      mode_ = Mode::kEscape;
    else if (code < 32)
      carriage_.control(code);
    return;
  }
  command_ = code;
  argCount_ = 0;
  argsNeeded_ = entry.arguments;
  if (argsNeeded_ == 0)
    arguments();
  else
    mode_ = Mode::kArguments;
}

void Reader::arguments() {
  mode_ = Mode::kText;
  const Action act = kByLetter[command_].act;
  if (act == nullptr) return;
  const Then then = act(carriage_, Arguments(args_.data(), argCount_));
  switch (then.what) {
    case Then::kText:
      break;
    case Then::kData:
      skipCount_ = then.bytes;
      if (skipCount_ > 0) mode_ = Mode::kSkip;
      break;
    case Then::kPackedData:
      skipCount_ = then.bytes;
      rleLiterals_ = 0;
      rleRepeat_ = false;
      if (skipCount_ > 0) mode_ = Mode::kSkipRle;
      break;
    case Then::kNulList:
      mode_ = Mode::kSkipToNul;
      break;
    case Then::kTabStops:
      mode_ = Mode::kTabStops;
      break;
    case Then::kOneMoreArgument:
      ++argsNeeded_;
      mode_ = Mode::kArguments;
      break;
  }
}

}  // namespace ponder::listing
