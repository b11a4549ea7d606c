#pragma once
// The word diagnostics of the listing: while diagnostics print, every
// word-list entry the tagging found is reported on the printer as one line.

#include "analysis/tagging.h"
#include "console/display.h"
#include "platform/errors.h"
#include "platform/platform.h"

namespace ponder {

// While the diagnostics print, prints one line per word hit of `tags`, in
// their order, whether or not the listing is on: the list's label, the entry's number and
// the entry, or the feel-like line. The pejoratives have no line. Each line is
// one printer action for `errors`, so a failing line does not stop the next.
void printWordDiagnostics(Platform& platform, ErrorHandler& errors, const DisplayState& display,
                          const TagResult& tags);

}  // namespace ponder
