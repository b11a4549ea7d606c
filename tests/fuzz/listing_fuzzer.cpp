// Arbitrary bytes as a listing: the reader takes them in two pieces cut where
// the first byte says, and hands every page to the text, HTML and PDF
// renderers at once. Nothing may crash, leak or read out of bounds.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "listing/html_renderer.h"
#include "listing/pdf/pdf_renderer.h"
#include "listing/reader.h"
#include "listing/text_renderer.h"

namespace {

using namespace ponder::listing;

struct EveryRenderer : PageSink {
  EveryRenderer(std::FILE* pdfOut)
      : text(textOut, TextOptions{"<b>", "</b>"}),
        html(htmlOut, HtmlOptions{Paper::kGreenbar}),
        pdf(pdfOut, Paper::kGreenbar) {}
  void page(const Page& page) override {
    text.page(page);
    html.page(page);
    pdf.page(page);
    textOut.clear();
    htmlOut.clear();
  }
  void endOfListing() override { text.endOfListing(); }

  std::string textOut;
  std::string htmlOut;
  TextRenderer text;
  HtmlRenderer html;
  PdfRenderer pdf;
};

}  // namespace

// Fontconfig reads its configuration once, before the first input, and gives
// it back at the end so that the leak checker sees only the inputs' memory.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  std::FILE* devNull = std::fopen("/dev/null", "wb");
  if (devNull) {
    PdfRenderer(devNull, Paper::kPlain).finish();
    std::fclose(devNull);
  }
  std::atexit(releaseSharedFontData);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::size_t cut = size > 0 ? static_cast<std::size_t>(data[0]) % (size + 1) : 0;

  std::FILE* devNull = std::fopen("/dev/null", "wb");
  if (!devNull) return 0;
  {
    EveryRenderer renderers(devNull);
    Reader reader(renderers);
    reader.feed(bytes.substr(0, cut));
    reader.feed(bytes.substr(cut));
    reader.finish();
    renderers.html.end();
    renderers.pdf.finish();
  }
  std::fclose(devNull);

  // The one-call HTML document of the web edition.
  renderHtmlDocument(bytes);
  return 0;
}
