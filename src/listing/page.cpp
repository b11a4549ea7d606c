#include "listing/page.h"

namespace ponder::listing {

bool Page::hasInk() const {
  return text.find_first_not_of(' ') != std::string::npos;
}

void Page::clear() {
  lines.clear();
  spans.clear();
  text.clear();
  endedByFormFeed = false;
}

}  // namespace ponder::listing
