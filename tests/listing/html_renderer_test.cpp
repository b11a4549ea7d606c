#include "listing/html_renderer.h"

#include <gtest/gtest.h>

#include "listing_fixture.h"

namespace ponder::listing {
namespace {

std::size_t count(const std::string& text, std::string_view what) {
  std::size_t n = 0;
  for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

TEST(HtmlRenderer, OneSelfContainedDocumentWithThePages) {
  std::string html = renderHtmlDocument(fixture("conversation.prn"), "Talk <of> \"today\" & more");
  EXPECT_EQ(html.rfind("<!DOCTYPE html>\n", 0), 0u);
  EXPECT_NE(html.find("<title>Talk &lt;of&gt; &quot;today&quot; &amp; more</title>"),
            std::string::npos);
  EXPECT_NE(html.find("@page { size: 8.5in 11in; margin: 0; }"), std::string::npos);
  EXPECT_NE(html.find("@media print"), std::string::npos);
  for (std::string_view outside : {"<script", "http:", "https:", "url(", "<link", "@import"})
    EXPECT_EQ(html.find(outside), std::string::npos) << outside;
  EXPECT_EQ(count(html, "<div class=\"page\""), 3u);  // as the PDF has
  // A response, emphasised, indented four columns from the left edge, two
  // lines down a page that starts four lines (half its skip) below the edge.
  EXPECT_NE(html.find("<div style=\"top:72pt\"><span class=\"e\" style=\"left:46.8pt\">"
                      "And what's on your mind today?</span></div>"),
            std::string::npos);
  EXPECT_NE(html.find("<span style=\"left:46.8pt\">I have been thinking about my work lately"
                      "</span>"),
            std::string::npos);
  EXPECT_EQ(html.substr(html.size() - 16), "</body>\n</html>\n");
}

TEST(HtmlRenderer, StylesPositionsAndPaper) {
  std::string out;
  HtmlRenderer renderer(out, HtmlOptions{"t", Paper::kGreenbar});
  renderer.begin();
  Reader reader(renderer);
  reader.feed(
      "\x1b"
      "4<i>\x1b"
      "5\x1b-1&\x1b-0\r\n\x0f"
      "c\x12\x0e"
      "W\x14\x1b"
      "3\x05\n  x\r\n");
  reader.finish();
  renderer.end();
  EXPECT_NE(out.find("<body class=\"greenbar\">"), std::string::npos);
  EXPECT_NE(out.find("<div style=\"top:0pt\"><span class=\"i\" style=\"left:18pt\">&lt;i&gt;"
                     "</span><span class=\"u\" style=\"left:39.6pt\">&amp;</span></div>"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("<div style=\"top:12pt\"><span style=\"left:18pt;transform:scaleX(0.58)\">c"
                     "</span><span style=\"left:22.2pt;transform:scaleX(2)\">W</span></div>"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("<div style=\"top:13.67pt\"><span style=\"left:32.4pt\">x</span></div>"),
            std::string::npos)
      << out;
}

}  // namespace
}  // namespace ponder::listing
