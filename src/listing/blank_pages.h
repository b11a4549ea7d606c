#pragma once
// Runs of blank pages kept to one: a sheet fed on purpose between two
// conversations stays, while a listing of nothing but form feeds cannot turn
// a few megabytes into a gigabyte of empty HTML or PDF pages.

#include <cstdint>

#include "listing/page.h"

namespace ponder::listing {

// Passes each page on to `next`, except a page with nothing printed on it
// that follows another such page of the same listing.
class BlankPageRuns : public PageSink {
 public:
  explicit BlankPageRuns(PageSink& next) : next_(next) {}

  void page(const Page& page) override {
    const bool blank = !page.hasInk();
    if (blank && lastBlank_) {
      ++skipped_;
      return;
    }
    lastBlank_ = blank;
    next_.page(page);
  }
  void endOfListing() override {
    lastBlank_ = false;
    next_.endOfListing();
  }

  // Pages left out so far.
  std::uint64_t skippedPages() const { return skipped_; }

 private:
  PageSink& next_;
  bool lastBlank_ = false;
  std::uint64_t skipped_ = 0;
};

}  // namespace ponder::listing
