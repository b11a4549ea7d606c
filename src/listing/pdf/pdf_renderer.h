#pragma once
// A listing as PDF pages: the 8.5 x 11 inch continuous paper of a 10-pitch
// dot-matrix printer, drawn with cairo in a monospace font found through
// fontconfig.

#include <cstdio>
#include <memory>
#include <stdexcept>

#include "listing/page.h"
#include "listing/title.h"

namespace ponder::listing {

// Why the PDF could not be made: no font, or the drawing or the output failed.
class PdfError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class PdfRenderer : public PageSink {
 public:
  // Writes the document to `out`, which stays the caller's to close.
  PdfRenderer(std::FILE* out, Paper paper);
  ~PdfRenderer() override;
  PdfRenderer(const PdfRenderer&) = delete;
  PdfRenderer& operator=(const PdfRenderer&) = delete;

  void page(const Page& page) override;

  // Completes the document, titled by the listing (title.h); throws PdfError
  // when anything went wrong.
  void finish();

  int pages() const { return pages_; }

 private:
  struct Cairo;
  std::unique_ptr<Cairo> cairo_;
  Paper paper_;
  ListingTitle title_;
  int pages_ = 0;
  bool finished_ = false;
};

// Frees what cairo and fontconfig keep for the whole process (font caches,
// the font configuration), so that a leak checker sees a clean end. Only when
// no PdfRenderer is left, as the last thing before the program ends.
void releaseSharedFontData();

}  // namespace ponder::listing
