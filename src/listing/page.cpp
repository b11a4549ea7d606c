#include "listing/page.h"

namespace ponder::listing {

bool Page::hasInk() const {
  for (const Line& line : lines)
    if (line.ink) return true;
  return false;
}

void Page::clear() {
  lines.clear();
  spans.clear();
  text.clear();
  endedByFormFeed = false;
}

}  // namespace ponder::listing
