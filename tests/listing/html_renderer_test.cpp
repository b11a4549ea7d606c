#include "listing/html_renderer.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "listing_fixture.h"

namespace ponder::listing {
namespace {

std::size_t count(const std::string& text, std::string_view what) {
  std::size_t n = 0;
  for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

TEST(HtmlRenderer, OneSelfContainedDocumentWithThePages) {
  std::string html = renderHtmlDocument(fixture("conversation.prn"));
  EXPECT_EQ(html.rfind("<!DOCTYPE html>\n", 0), 0u);
  // Named by the date line at the end of the conversation, three pages on.
  EXPECT_NE(html.find("<title>ponder's listing, 12-22-2026 09:30 am</title>"), std::string::npos);
  EXPECT_NE(html.find("@page { size: 8.5in 11in; margin: 0; }"), std::string::npos);
  // On a narrow screen the sheet is scaled to fit; printed, it keeps its size.
  EXPECT_NE(html.find("<meta name=\"viewport\" content=\"width=device-width"), std::string::npos);
  EXPECT_NE(html.find("@media screen and (max-width: 8.75in)"), std::string::npos);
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
  HtmlRenderer renderer(out, HtmlOptions{Paper::kGreenbar});
  Reader reader(renderer);
  reader.feed(
      "\x1b"
      "4<i>\x1b"
      "5\x1b-1&\x1b-0\r\n\x0f"
      "c\x12\x0e"
      "W\x14\x1b"
      "3\x05\n  x\r\n\x1b"
      "E\x1bGeg\x1bHe\x1b"
      "Fx\r\n");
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
  // Emphasis is bold; double strike is a mode of its own.
  EXPECT_NE(out.find("<span class=\"e g\" style=\"left:18pt\">eg</span>"
                     "<span class=\"e\" style=\"left:32.4pt\">e</span>"
                     "<span style=\"left:39.6pt\">x</span>"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("<title>ponder's listing</title>"), std::string::npos);
}

// Leading blanks are left out of a span, except where they are underlined:
// the line runs under them too.
TEST(HtmlRenderer, UnderlineRunsUnderLeadingBlanks) {
  const std::string html = renderHtmlDocument(
      "  a\x1b-\x01"
      "  b");
  EXPECT_NE(html.find("<span style=\"left:32.4pt\">a</span>"
                      "<span class=\"u\" style=\"left:39.6pt\">  b</span>"),
            std::string::npos)
      << html;
}

// Green-bar paper: bands three lines deep, green then white, that start where
// the form's first line is printed, half the skip below the sheet's edge.
TEST(HtmlRenderer, GreenbarBandsRunWithThePrintedLines) {
  std::string out;
  HtmlRenderer renderer(out, HtmlOptions{Paper::kGreenbar});
  Reader reader(renderer);
  reader.feed(
      "\x1bN\x09"
      "A\r\n");
  reader.finish();
  renderer.end();
  EXPECT_NE(out.find(".greenbar .page { background-image: repeating-linear-gradient(to bottom,\n"
                     "  #d6ebd2 0, #d6ebd2 36pt, #fff 36pt, #fff 72pt); }"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("<div class=\"page\" style=\"height:792pt;background-position:0 48pt\">\n"
                     "<div style=\"top:48pt\"><span style=\"left:18pt\">A</span></div>"),
            std::string::npos)
      << out;
}

// A listing without ponder's date line is held no longer than kMaxHeld:
// then the head goes out, titled without a date, and each page follows as it
// is printed, so that the document never waits in memory whole.
TEST(HtmlRenderer, AnUndatedListingIsHeldNoLongerThanTheLimit) {
  std::string page;
  for (int i = 0; i < 60; ++i) page += "    " + std::string(70, 'a' + i % 26) + "\r\n";
  page += "\f";
  std::string out;
  HtmlRenderer renderer(out, HtmlOptions{});
  Reader reader(renderer);
  std::string head;
  std::size_t largest = 0, written = 0;
  while (written < 2 * HtmlRenderer::kMaxHeld) {
    reader.feed(page);
    largest = std::max(largest, out.size());
    written += out.size();
    if (head.empty()) head = out.substr(0, 1000);
    out.clear();
  }
  // A date line after the head went out names nothing.
  reader.feed(
      "\x1b"
      "E    Date  12-22-2026   09:30 am\r\n");
  reader.finish();
  renderer.end();
  EXPECT_EQ(head.rfind("<!DOCTYPE html>\n", 0), 0u);
  EXPECT_NE(head.find("<title>ponder's listing</title>"), std::string::npos) << head;
  EXPECT_LT(largest, HtmlRenderer::kMaxHeld + 64 * 1024);
  EXPECT_EQ(out.find("<title>"), std::string::npos);
  EXPECT_EQ(out.substr(out.size() - 16), "</body>\n</html>\n");
}

TEST(ListingTitle, NamedByPondersDateLine) {
  struct Case {
    std::string_view text;
    std::string_view date;
  } cases[] = {
      {"    Date  12-22-2026   09:30 am", "12-22-2026 09:30 am"},
      {"    Date  03-07-2001    1:07 pm  ", "03-07-2001 1:07 pm"},
      {"    Date  03-07-2001   13:07", ""},
      {"    Date  3-7-2001   09:30 am", ""},
      {"    Date 12-22-2026 09:30 am", ""},
      {"    Date  12-22-2026   09:30 am and more", ""},
      {"    What does this date hold for you?", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(dateOfDateLine(c.text), c.date) << c.text;

  // Only ponder's own line, emphasised, names the listing, not a reply like it.
  EXPECT_NE(renderHtmlDocument("\x1b"
                               "F    Date  12-22-2026   09:30 am\r\n")
                .find("<title>ponder's listing</title>"),
            std::string::npos);
}

// The first page that holds ponder's date line names the listing; a later
// page's date line, or an emphasised line after it, changes nothing.
TEST(ListingTitle, NamedByTheFirstDatedPageOnly) {
  struct Titled : PageSink {
    void page(const Page& page) override { title.page(page); }
    ListingTitle title;
  } sink;
  Reader reader(sink);
  reader.feed(
      "\x1b"
      "E    Hello\r\n\f"
      "    Date  12-22-2026   09:30 am\r\n"
      "    Goodbye\r\n\f"
      "    Date  01-05-2027   10:00 am\r\n");
  reader.finish();
  EXPECT_EQ(sink.title.title(), "ponder's listing, 12-22-2026 09:30 am");
}

}  // namespace
}  // namespace ponder::listing
