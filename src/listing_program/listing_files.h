#pragma once
// The listings ponder-listing reads, and the renderer's output on its way out.

#include <string>
#include <vector>

#include "listing/blank_pages.h"
#include "listing/page.h"
#include "listing_program/options.h"
#include "listing_program/output.h"

namespace ponder::listing {

// Reads each file in turn through the reader into `sink`, and tells on
// standard error what a file lost: characters overprinted beyond what a line
// keeps, and the blank pages `blankRuns` (when given) left out. False when a
// file could not be read; the others are read all the same.
bool readFiles(const std::vector<std::string>& files, PageSink& sink,
               const BlankPageRuns* blankRuns = nullptr);

// Refuses, before anything is opened for writing, an output that is one of
// the inputs: it would be emptied (or grow while it is read) and the listing
// lost. Ends the program with status 1.
void refuseInputAsOutput(const Options& options);

// Passes the reader's pages on to a renderer, writing what the renderer made
// once it fills a large buffer.
class Forward : public PageSink {
 public:
  Forward(PageSink& renderer, std::string& buffer, Output& output)
      : renderer_(renderer), buffer_(buffer), output_(output) {
    buffer_.reserve(2 * Output::kWriteSize);
  }
  void page(const Page& page) override {
    renderer_.page(page);
    if (buffer_.size() >= output_.writeSize()) output_.write(buffer_);
  }
  void endOfListing() override { renderer_.endOfListing(); }

 private:
  PageSink& renderer_;
  std::string& buffer_;
  Output& output_;
};

}  // namespace ponder::listing
