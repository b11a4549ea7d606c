/*
 * Tells whether a page shows anything and where its first line falls, and empties it for reuse.
 */
#include "listing/page.h"

#include <algorithm>

namespace ponder::listing {

bool Page::hasInk() const {
  for (const Line& line : lines)
    if (line.ink) return true;
  return false;
}

int Page::topMargin() const {
  // A skip of 1080 gives 540, three whole lines; a last line at 11700 on a form of 11880 brings
  // that down to 0.
  int margin = skip / 2 / kLineHeight * kLineHeight;
  for (const Line& line : lines) margin = std::min(margin, length - (line.y + kLineHeight));
  return std::max(0, margin);
}

void Page::clear() {
  lines.clear();
  spans.clear();
  text.clear();
  endedByFormFeed = false;
}

}  // namespace ponder::listing
