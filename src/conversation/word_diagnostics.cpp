/*
 * Turns the word hits of a tagging result into printer lines. The list of a hit picks a row of
 * labels from a constant table, and the kind of hit picks the label within that row; an empty
 * label means that nothing is printed.
 */
#include "conversation/word_diagnostics.h"

#include <string_view>

#include "platform/enum_table.h"

namespace ponder {
namespace {

struct ListLabels {
  WordList list;
  std::string_view entry;     // before the entry's number; empty: no line
  std::string_view feelLike;  // the whole line of the feel-like rule for this list
};

// labels() uses the enumerator's value as the index, so a row out of order would print another
// list's label; the assertion below stops the build instead.
constexpr ListLabels kLabels[] = {
    {WordList::Negation, "NEG(N) = ", ""},
    {WordList::Bright, "FEX(N) = ", ""},
    {WordList::GoodFeeling, "FED(N) = ", "FED    =  FEEL LIKE"},
    {WordList::Dark, "FBX(N) = ", ""},
    {WordList::BadFeeling, "FBD(N) = ", "FBD    =  FEEL LIKE"},
    {WordList::Pejorative, "", ""},
};
static_assert(followsEnum(kLabels, &ListLabels::list, kWordListCount),
              "kLabels: one row per enumerator, in its order");

const ListLabels& labels(WordList list) {
  return kLabels[static_cast<std::size_t>(list)];
}

}  // namespace

void printWordDiagnostics(Platform& platform, ErrorHandler& errors, const DisplayState& display,
                          const TagResult& tags) {
  if (display.diagMode != DiagMode::Print) return;
  Printer& printer = platform.printer();
  for (const WordHit& hit : tags.wordHits) {
    const ListLabels& label = labels(hit.list);
    if (hit.feelLike()) {
      // Only the two feeling lists have such a line; a feel-like hit in Bright, for one, is passed
      // over.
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
