#pragma once
// A listing as one self-contained HTML document: the printer's pages in CSS,
// so that a browser shows them, scaled down to a narrow screen, and its print
// dialog prints them at the sheet's size.

#include <string>
#include <string_view>

#include "listing/page.h"
#include "listing/title.h"

namespace ponder::listing {

// The whole document for the listing `listingBytes` (printer bytes as the
// program writes them): inline CSS, no scripts, nothing fetched.
std::string renderHtmlDocument(std::string_view listingBytes);

struct HtmlOptions {
  Paper paper = Paper::kPlain;
};

// Appends the document to `out` as pages arrive, end() after the last page;
// the caller empties `out` whenever it likes. The document is titled by the
// listing (title.h), whose date line comes at the end of a conversation: the
// first pages wait for it, up to kMaxHeld bytes of them, before the head
// with the title and the pages go out.
class HtmlRenderer : public PageSink {
 public:
  HtmlRenderer(std::string& out, HtmlOptions options) : out_(out), options_(options) {}

  void page(const Page& page) override;
  void end();

  static constexpr std::size_t kMaxHeld = 1 << 21;

 private:
  void appendPage(std::string& out, const Page& page) const;
  void writeHead();

  std::string& out_;
  HtmlOptions options_;
  ListingTitle title_;
  std::string held_;  // pages rendered before the head is written
  bool headWritten_ = false;
};

}  // namespace ponder::listing
