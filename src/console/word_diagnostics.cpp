/*
 * Turns the word hits of one reply's tags into printer lines, in the order the tags hold them. The
 * list of a hit picks a row of labels, and the kind of hit picks the label within that row. An
 * empty label drops the hit, so a hit gives one line or none.
 */
#include "console/word_diagnostics.h"

#include <array>
#include <string_view>

namespace ponder {
namespace {

struct ListLabels {
  std::string_view entry;     // before the entry's number; empty: no line
  std::string_view feelLike;  // the whole line of the feel-like rule for this list
};

// In the order of WordList.
constexpr std::array<ListLabels, kWordListCount> kLabels{{
    {"NEG(N) = ", ""},
    {"FEX(N) = ", ""},
    {"FED(N) = ", "FED    =  FEEL LIKE"},
    {"FBX(N) = ", ""},
    {"FBD(N) = ", "FBD    =  FEEL LIKE"},
    {"", ""},
}};

const ListLabels& labels(WordList list) {
  // The index is not checked, so a list's value must lie below kWordListCount.
  return kLabels[static_cast<std::size_t>(list)];
}

}  // namespace

void printWordDiagnostics(Platform& platform, ErrorHandler& errors, const DisplayState& display,
                          const TagResult& tags) {
  if (display.diagMode != "P") return;
  Printer& printer = platform.printer();
  for (const WordHit& hit : tags.wordHits) {
    const ListLabels& label = labels(hit.list);
    if (hit.feelLike()) {
      // There is no fall back to the entry line, even where the list has one.
      if (label.feelLike.empty()) continue;
      printerAction(errors, [&] {
        printer.printerText(label.feelLike);
        printer.printerEndLine();
      });
    } else {
      if (label.entry.empty()) continue;
      printerAction(errors, [&] {
        printer.printerText(label.entry);
        printer.printerNumber(hit.index);
        printer.printerText(hit.entry);
        printer.printerEndLine();
      });
    }
  }
}

}  // namespace ponder
