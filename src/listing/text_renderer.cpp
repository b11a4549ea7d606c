#include "listing/text_renderer.h"

#include <algorithm>

#include "platform/utf8.h"

namespace ponder::listing {
namespace {

// Text columns of one character: double-width characters take two.
int columnsOf(const Span& span) {
  return span.advance >= 18 ? 2 : 1;
}

int columnAt(int x) {
  return (x + kPicaAdvance / 2) / kPicaAdvance;
}

bool isBold(const Span& span) {
  return (span.style & (kEmphasised | kDoubleStrike)) != 0;
}

}  // namespace

void TextRenderer::page(const Page& page) {
  const bool boldWanted = wantsBold();
  for (const Line& line : page.lines) {
    if (!line.ink) {
      if (started_) ++pendingBlanks_;
      continue;
    }
    if (started_ && !boldWanted && line.spanEnd - line.spanBegin == 1) {
      // The usual line: one span of pica or narrower characters, in a
      // conversation under way. What renderInOrder() would make of it, a
      // fifth faster (listing_bench).
      const Span& span = page.spans[line.spanBegin];
      if (columnsOf(span) == 1) {
        std::string_view text = page.textOf(span);
        if (!text.empty() && text.back() == ' ')
          text = text.substr(0, text.find_last_not_of(' ') + 1);
        if (pendingBlanks_ > 0) out_.append(pendingBlanks_, '\n');
        pendingBlanks_ = 0;
        if (auto column = columnAt(span.x); column > 0)
          out_.append(static_cast<std::size_t>(column), ' ');
        out_ += text;
        out_ += '\n';
        continue;
      }
    }
    if (!started_) {
      // A new conversation: a rule after the one before, and no blank lines.
      if (written_) {
        out_ += kConversationRule;
        out_ += '\n';
      }
      started_ = true;
    } else {
      out_.append(pendingBlanks_, '\n');
    }
    pendingBlanks_ = 0;
    const std::size_t at = out_.size();
    if (!renderInOrder(page, line, at)) {
      out_.resize(at);
      renderOverprinted(page, line);
    }
    out_ += '\n';
    written_ = true;
  }
  if (page.endedByFormFeed) started_ = false;
}

// The common line: spans left to right, none over another.
bool TextRenderer::renderInOrder(const Page& page, const Line& line, std::size_t at) {
  const bool boldWanted = wantsBold();
  int column = 0;
  int end = 0;  // where the carriage stood after the last span
  bool bold = false;
  std::size_t keep = at;  // the line may not be trimmed before here
  for (std::uint32_t i = line.spanBegin; i < line.spanEnd; ++i) {
    const Span& span = page.spans[i];
    if (span.x < end) return false;
    end = span.x + static_cast<int>(span.cells) * span.advance;
    // Narrow characters take a whole column each, so they may push on.
    int start = std::max(column, columnAt(span.x));
    std::string_view text = page.textOf(span);
    if (span.cells == 0) continue;
    out_.append(static_cast<std::size_t>(start - column), ' ');
    column = start;
    bool spanBold = boldWanted && isBold(span);
    if (spanBold != bold) {
      // Blanks need no style: switch at the first character that shows.
      std::size_t lead = text.find_first_not_of(' ');
      if (lead == std::string_view::npos) {
        out_ += text;
        column += static_cast<int>(span.cells) * columnsOf(span);
        continue;
      }
      out_ += text.substr(0, lead);
      text.remove_prefix(lead);
      out_ += bold ? options_.boldOff : options_.boldOn;
      bold = spanBold;
      keep = out_.size();
    }
    if (columnsOf(span) == 1) {
      out_ += text;
    } else {
      forEachUtf8Character(text, [&](char32_t c) {
        appendUtf8(out_, c);
        out_ += ' ';
      });
    }
    column += static_cast<int>(span.cells) * columnsOf(span);
  }
  std::size_t last = out_.find_last_not_of(' ');
  out_.resize(std::max(keep, last == std::string::npos || last < at ? at : last + 1));
  if (bold) out_ += options_.boldOff;
  return true;
}

// A line the carriage went back over: what was struck last shows, a character
// struck over itself is bold, and an underscore leaves the character under it.
void TextRenderer::renderOverprinted(const Page& page, const Line& line) {
  cells_.clear();
  for (std::uint32_t i = line.spanBegin; i < line.spanEnd; ++i) {
    const Span& span = page.spans[i];
    auto column = static_cast<std::size_t>(columnAt(span.x));
    const bool spanBold = isBold(span);
    const int width = columnsOf(span);
    forEachUtf8Character(page.textOf(span), [&](char32_t c) {
      if (cells_.size() < column + static_cast<std::size_t>(width)) cells_.resize(column + width);
      Cell& cell = cells_[column];
      if (c != ' ') {
        if (cell.c == c) {
          cell.bold = true;
        } else if (c != '_' || cell.c == ' ') {
          cell.c = c;
          cell.bold = spanBold;
        }
        if (spanBold) cell.bold = true;
      }
      column += static_cast<std::size_t>(width);
    });
  }
  while (!cells_.empty() && cells_.back().c == ' ') cells_.pop_back();
  const bool boldWanted = wantsBold();
  bool bold = false;
  for (const Cell& cell : cells_) {
    if (cell.c != ' ' && boldWanted && cell.bold != bold) {
      out_ += bold ? options_.boldOff : options_.boldOn;
      bold = cell.bold;
    }
    appendUtf8(out_, cell.c);
  }
  if (bold) out_ += options_.boldOff;
}

}  // namespace ponder::listing
