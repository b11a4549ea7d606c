#include "listing/html_renderer.h"

#include <charconv>
#include <cmath>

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
  if (hundredths < 0) *end++ = '-';
  hundredths = hundredths < 0 ? -hundredths : hundredths;
  end = std::to_chars(end, buffer + sizeof buffer - 3, hundredths / 100).ptr;
  *end++ = '.';
  *end++ = static_cast<char>('0' + hundredths % 100 / 10);
  *end++ = static_cast<char>('0' + hundredths % 10);
  std::string_view text(buffer, static_cast<std::size_t>(end - buffer));
#endif
  // 12.50 -> 12.5, 12.00 -> 12
  while (text.back() == '0') text.remove_suffix(1);
  if (text.back() == '.') text.remove_suffix(1);
  out += text;
}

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
  pt(2 * kBandHeight);
  out += "); }\n.page > div { position: absolute; left: 0; right: 0; height: ";
  pt(kLinePitch);
  out += R"(; }
.page span { position: absolute; top: 0; white-space: pre; transform-origin: 0 0; }
.page .e { font-weight: bold; }
.page .i { font-style: italic; }
.page .u { text-decoration: underline; }
@media print {
  html { background: none; }
  body { padding: 0; }
  .page { margin: 0; box-shadow: none; break-after: page; }
}
</style>
)";
}

}  // namespace

std::string renderHtmlDocument(std::string_view listingBytes, std::string_view title) {
  std::string out;
  HtmlRenderer renderer(out, HtmlOptions{std::string(title), Paper::kPlain});
  renderer.begin();
  Reader reader(renderer);
  reader.feed(listingBytes);
  reader.finish();
  renderer.end();
  return out;
}

void HtmlRenderer::begin() {
  out_ += "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n<title>";
  appendEscaped(out_, options_.title);
  out_ += "</title>\n";
  appendStyle(out_);
  out_ += "</head>\n<body";
  if (options_.paper == Paper::kGreenbar) out_ += " class=\"greenbar\"";
  out_ += ">\n";
}

void HtmlRenderer::page(const Page& page) {
  const int margin = page.topMargin();
  out_ += "<div class=\"page\" style=\"height:";
  appendNumber(out_, page.length * kPointsPerUnitY);
  if (margin > 0) {  // the green-bar stripes run with the printed lines
    out_ += "pt;background-position:0 ";
    appendNumber(out_, margin * kPointsPerUnitY);
  }
  out_ += "pt\">\n";
  for (const Line& line : page.lines) {
    bool open = false;
    for (std::uint32_t i = line.spanBegin; i < line.spanEnd; ++i) {
      const Span& span = page.spans[i];
      std::string_view text = page.textOf(span);
      std::size_t lead = text.find_first_not_of(' ');
      if (lead == std::string_view::npos && !(span.style & kUnderline)) continue;
      if (lead == std::string_view::npos || (span.style & kUnderline)) lead = 0;
      if (!open) {
        out_ += "<div style=\"top:";
        appendNumber(out_, (margin + line.y) * kPointsPerUnitY);
        out_ += "pt\">";
        open = true;
      }
      out_ += "<span";
      if (span.style & (kEmphasised | kDoubleStrike | kItalic | kUnderline)) {
        out_ += " class=\"";
        std::string_view separator;
        for (auto [bit, name] : {std::pair{kEmphasised | kDoubleStrike, "e"},
                                 std::pair{+kItalic, "i"}, std::pair{+kUnderline, "u"}}) {
          if (span.style & bit) {
            out_ += separator;
            out_ += name;
            separator = " ";
          }
        }
        out_ += '"';
      }
      out_ += " style=\"left:";
      appendNumber(out_,
                   kLeftEdge + (span.x + static_cast<int>(lead) * span.advance) * kPointsPerUnitX);
      out_ += "pt";
      if (span.advance != kPicaAdvance) {
        out_ += ";transform:scaleX(";
        appendNumber(out_, static_cast<double>(span.advance) / kPicaAdvance);
        out_ += ')';
      }
      out_ += "\">";
      appendEscaped(out_, text.substr(lead));
      out_ += "</span>";
    }
    if (open) out_ += "</div>\n";
  }
  out_ += "</div>\n";
}

void HtmlRenderer::end() {
  out_ += "</body>\n</html>\n";
}

}  // namespace ponder::listing
