#pragma once
// A listing as one self-contained HTML document: the printer's pages in CSS,
// so that a browser shows them and its print dialog prints them as they were.

#include <string>
#include <string_view>

#include "listing/page.h"

namespace ponder::listing {

// The whole document for the listing `listingBytes` (printer bytes as the
// program writes them), titled `title`: inline CSS, no scripts, nothing fetched.
std::string renderHtmlDocument(std::string_view listingBytes, std::string_view title);

struct HtmlOptions {
  std::string title = "Listing";
  Paper paper = Paper::kPlain;
};

// Appends the document to `out` as pages arrive: begin() before the first
// page, end() after the last; the caller empties `out` whenever it likes.
class HtmlRenderer : public PageSink {
 public:
  HtmlRenderer(std::string& out, HtmlOptions options) : out_(out), options_(std::move(options)) {}

  void begin();
  void page(const Page& page) override;
  void end();

 private:
  std::string& out_;
  HtmlOptions options_;
};

}  // namespace ponder::listing
