#pragma once
// Readable text of a listing: UTF-8, one line for each line the printer
// printed, emphasised text between the caller's bold codes.

#include <string>
#include <vector>

#include "listing/page.h"

namespace ponder::listing {

struct TextOptions {
  // Written around emphasised and double-struck text; both empty: plain text.
  std::string boldOn;
  std::string boldOff;
};

// The rule between two listings, or two conversations of one listing.
inline constexpr std::string_view kConversationRule =
    "────────────────────────────────────────────────────────────────────────────────";

// Appends the text to `out`; the caller empties `out` whenever it likes. Blank
// lines at the start and the end of a conversation (from its first printed
// line to its form feed, or to the end of the listing) are left out.
class TextRenderer : public PageSink {
 public:
  explicit TextRenderer(std::string& out, TextOptions options = {})
      : out_(out), options_(std::move(options)) {}

  void page(const Page& page) override;
  void endOfListing() override { started_ = false; }

 private:
  // Each appends the line to out_, from `at`.
  bool renderInOrder(const Page& page, const Line& line, std::size_t at);
  void renderOverprinted(const Page& page, const Line& line);
  bool wantsBold() const { return !options_.boldOn.empty() || !options_.boldOff.empty(); }

  struct Cell {
    char32_t c = ' ';
    bool bold = false;
  };

  std::string& out_;
  TextOptions options_;
  std::string line_;         // the line being rendered
  std::vector<Cell> cells_;  // a line whose spans overlap, merged
  std::size_t pendingBlanks_ = 0;
  bool started_ = false;  // a conversation is under way
  bool written_ = false;  // any line was written
};

}  // namespace ponder::listing
