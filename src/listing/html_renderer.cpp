/*
 * Writes pages as HTML in which lines and spans are placed by absolute position.
 * renderHtmlDocument() chains the reader, the blank page filter and the renderer, each passing its
 * result to the next. Because the title stands in the head, ahead of the pages, page() collects
 * rendered pages in held_ until writeHead() puts out the head and then those pages; later pages go
 * straight to the output. The end of a listing does not close the document, so the caller must
 * call end() once, after the last page.
 */
#include "listing/html_renderer.h"

#include <charconv>
#include <cmath>

#include "listing/blank_pages.h"
#include "listing/reader.h"
#include "listing/sheet.h"

namespace ponder::listing {
namespace {

void appendNumber(std::string& out, double value) {
  char buffer[32];
#if defined(__cpp_lib_to_chars)
  auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 2);
  std::string_view text(buffer, static_cast<std::size_t>(result.ptr - buffer));
#else
  // A C++ library without floating-point to_chars (the web edition's): whole
  // hundredths through the integer one, which needs no locale either.
  long long hundredths = std::llround(value * 100.0);
  char* end = buffer;
  // The sign is written apart so that the digits come from a positive number: -25 hundredths
  // divided by 100 gives 0, which would lose the minus.
  if (hundredths < 0) *end++ = '-';
  hundredths = hundredths < 0 ? -hundredths : hundredths;
  // Three bytes are kept back for the point and the two decimals.
  end = std::to_chars(end, buffer + sizeof buffer - 3, hundredths / 100).ptr;
  *end++ = '.';
  *end++ = static_cast<char>('0' + hundredths % 100 / 10);
  *end++ = static_cast<char>('0' + hundredths % 10);
  std::string_view text(buffer, static_cast<std::size_t>(end - buffer));
#endif
  // 12.50 -> 12.5, 12.00 -> 12
  while (text.back() == '0') text.remove_suffix(1);
  // Two decimals are always written, so the zeros stripped above end at the point at the latest:
  // 100.00 becomes 100, not 1.
  if (text.back() == '.') text.remove_suffix(1);
  out += text;
}

// Copies the stretches between special characters whole; `from` is the first byte not yet copied.
// Going byte by byte is sound in UTF-8, where the bytes of a longer character never equal an ASCII
// one.
void appendEscaped(std::string& out, std::string_view text) {
  std::size_t from = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char* entity = nullptr;
    switch (text[i]) {
      case '&':
        entity = "&amp;";
        break;
      case '<':
        entity = "&lt;";
        break;
      case '>':
        entity = "&gt;";
        break;
      case '"':
        entity = "&quot;";
        break;
      default:
        continue;
    }
    out.append(text.substr(from, i - from));
    out += entity;
    from = i + 1;
  }
  out.append(text.substr(from));
}

// The style sheet, its sizes from the sheet's geometry.
void appendStyle(std::string& out) {
  auto pt = [&](double points) {
    appendNumber(out, points);
    out += "pt";
  };
  auto in = [&](double inches) {
    appendNumber(out, inches);
    out += "in";
  };
  out += "<style>\n@page { size: ";
  in(kSheetWidthInches);
  out += ' ';
  in(static_cast<double>(kDefaultPageLength) / kUnitsPerInchY);
  out +=
      "; margin: 0; }\n"
      "html { background: #8a8a8a; }\n"
      "body { margin: 0; padding: 0.25in 0; }\n"
      ".page { position: relative; width: ";
  in(kSheetWidthInches);
  out +=
      "; margin: 0 auto 0.25in; overflow: hidden;\n"
      "  background-color: #fff; box-shadow: 0 1px 6px rgba(0, 0, 0, 0.5); color: #161616;\n"
      "  font-family: \"DejaVu Sans Mono\", \"Liberation Mono\", \"Courier New\", monospace;\n"
      "  font-size: ";
  pt(kFontSize);
  out += "; line-height: ";
  pt(kLinePitch);
  out +=
      ";\n"
      "  -webkit-print-color-adjust: exact; print-color-adjust: exact; }\n"
      ".greenbar .page { background-image: repeating-linear-gradient(to bottom,\n"
      "  #d6ebd2 0, #d6ebd2 ";
  pt(kBandHeight);
  out += ", #fff ";
  pt(kBandHeight);
  out += ", #fff ";
  // The last colour stop sets the period of the repeating gradient, one green band and one white
  // band of the same height.
  pt(2 * kBandHeight);
  out += "); }\n.page > div { position: absolute; left: 0; right: 0; height: ";
  pt(kLinePitch);
  // Blanks inside a span hold columns, so `pre` keeps the browser from folding them, and the
  // origin at the left edge lets a scaled span grow from where it starts.
  out += R"(; }
.page span { position: absolute; top: 0; white-space: pre; transform-origin: 0 0; }
.page .e { font-weight: bold; }
.page .g { text-shadow: 0 0.33pt 0 currentColor; }
.page .i { font-style: italic; }
.page .u { text-decoration: underline; }
@media screen and (max-width: 8.75in) {
  body { padding: 0.125in 0; }
  .page { zoom: tan(atan2(100vw - 0.25in, 8.5in)); margin-bottom: 0.125in; }
}
@media print {
  html { background: none; }
  body { padding: 0; }
  .page { margin: 0; box-shadow: none; break-after: page; }
}
</style>
)";
}

}  // namespace

std::string renderHtmlDocument(std::string_view listingBytes) {
  std::string out;
  HtmlRenderer renderer(out, HtmlOptions{Paper::kPlain});
  BlankPageRuns blankRuns(renderer);
  Reader reader(blankRuns);
  reader.feed(listingBytes);
  reader.finish();
  // Comes after the reader has finished, since the page still in the printer is only handed on
  // then.
  renderer.end();
  return out;
}

void HtmlRenderer::writeHead() {
  out_ +=
      "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
      "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n<title>";
  appendEscaped(out_, title_.title());
  out_ += "</title>\n";
  appendStyle(out_);
  out_ += "</head>\n<body";
  if (options_.paper == Paper::kGreenbar) out_ += " class=\"greenbar\"";
  out_ += ">\n";
  out_ += held_;
  held_.clear();
  // clear() alone would keep the capacity, which may be over two megabytes, for the rest of the
  // document.
  held_.shrink_to_fit();
  headWritten_ = true;
}

void HtmlRenderer::page(const Page& page) {
  if (headWritten_) {
    appendPage(out_, page);
    return;
  }
  title_.page(page);
  appendPage(held_, page);
  // Tested after the page is added, so held_ can pass kMaxHeld by part of one page. From here on
  // the title is fixed and title_ sees no more pages.
  if (title_.dated() || held_.size() >= kMaxHeld) writeHead();
}

void HtmlRenderer::end() {
  // A listing that stayed short and undated still has its pages waiting in held_.
  if (!headWritten_) writeHead();
  out_ += "</body>\n</html>\n";
}

void HtmlRenderer::appendPage(std::string& out, const Page& page) const {
  const int margin = page.topMargin();
  out += "<div class=\"page\" style=\"height:";
  appendNumber(out, page.length * kPointsPerUnitY);
  if (margin > 0) {  // the green-bar stripes run with the printed lines
    out += "pt;background-position:0 ";
    appendNumber(out, margin * kPointsPerUnitY);
  }
  // This unit completes whichever number was written last, the height or the stripe offset.
  out += "pt\">\n";
  for (const Line& line : page.lines) {
    bool open = false;
    for (std::uint32_t i = line.spanBegin; i < line.spanEnd; ++i) {
      const Span& span = page.spans[i];
      std::string_view text = page.textOf(span);
      std::size_t lead = text.find_first_not_of(' ');
      // A span of blanks shows nothing unless it is underlined.
      if (lead == std::string_view::npos && !(span.style & kUnderline)) continue;
      // Leading blanks are left out and the span moved right instead: three blanks and a word at x
      // 0 in pica start at 36 units. Each blank is one byte, so the byte offset is also a count of
      // cells. Underlined blanks stay, as their line is visible.
      if (lead == std::string_view::npos || (span.style & kUnderline)) lead = 0;
      // The line's element is opened by its first visible span, so blank lines add nothing to the
      // document.
      if (!open) {
        out += "<div style=\"top:";
        appendNumber(out, (margin + line.y) * kPointsPerUnitY);
        out += "pt\">";
        open = true;
      }
      out += "<span";
      if (span.style & (kEmphasised | kDoubleStrike | kItalic | kUnderline)) {
        out += " class=\"";
        std::string_view separator;
        for (auto [bit, name] : {std::pair{+kEmphasised, "e"}, std::pair{+kDoubleStrike, "g"},
                                 std::pair{+kItalic, "i"}, std::pair{+kUnderline, "u"}}) {
          if (span.style & bit) {
            out += separator;
            out += name;
            separator = " ";
          }
        }
        out += '"';
      }
      out += " style=\"left:";
      appendNumber(out,
                   kLeftEdge + (span.x + static_cast<int>(lead) * span.advance) * kPointsPerUnitX);
      out += "pt";
      // The font size suits pica, and other widths are stretched from it: double width, 24 units,
      // gives a scale of 2, and condensed pica, 7 units, gives 0.58.
      if (span.advance != kPicaAdvance) {
        out += ";transform:scaleX(";
        appendNumber(out, static_cast<double>(span.advance) / kPicaAdvance);
        out += ')';
      }
      out += "\">";
      appendEscaped(out, text.substr(lead));
      out += "</span>";
    }
    if (open) out += "</div>\n";
  }
  out += "</div>\n";
}

}  // namespace ponder::listing
