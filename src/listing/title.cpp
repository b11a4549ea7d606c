/*
 * Finds the first date line in the pages and builds the listing's title from it. Each inked line
 * is joined from its spans and, if emphasised, matched against a fixed layout. The first match is
 * kept, after which later pages are passed over at once.
 */
#include "listing/title.h"

namespace ponder::listing {
namespace {

bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

// Whether `text` starts with `pattern`, where '9' stands for any digit.
bool matches(std::string_view text, std::string_view pattern) {
  if (text.size() < pattern.size()) return false;
  for (std::size_t i = 0; i < pattern.size(); ++i)
    if (pattern[i] == '9' ? !isDigit(text[i]) : text[i] != pattern[i]) return false;
  return true;
}

std::string_view trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

}  // namespace

std::string dateOfDateLine(std::string_view text) {
  text = trimmed(text);
  constexpr std::string_view kDate = "Date  99-99-9999   ";
  if (!matches(text, kDate)) return {};
  const std::string_view date = text.substr(6, 10);
  // The clock text: "09:30 am", or a blank and "1:07 pm".
  std::string_view clock = trimmed(text.substr(kDate.size()));
  // Two characters are left after either pattern, the half of the day: "1:07 pm" is 7 long, "09:30
  // am" 8. The exact size matters because matches() accepts longer text.
  const bool oneDigitHour = clock.size() == 7 && matches(clock, "9:99 ");
  const bool twoDigitHour = clock.size() == 8 && matches(clock, "99:99 ");
  if (!oneDigitHour && !twoDigitHour) return {};
  const std::string_view half = clock.substr(clock.size() - 2);
  if (half != "am" && half != "pm") return {};
  std::string out(date);
  out += ' ';
  out += clock;
  return out;
}

void ListingTitle::page(const Page& page) {
  if (dated()) return;
  for (const Line& line : page.lines) {
    if (!line.ink) continue;
    line_.clear();
    bool emphasised = true;
    for (auto i = line.spanBegin; i < line.spanEnd; ++i) {
      const Span& span = page.spans[i];
      const std::string_view text = page.textOf(span);
      // Spans of blanks alone don't count against the line, whatever their style; one plain span
      // with a visible character rules it out.
      if (text.find_first_not_of(' ') != std::string_view::npos && !(span.style & kEmphasised))
        emphasised = false;
      line_ += text;
    }
    if (!emphasised) continue;
    date_ = dateOfDateLine(line_);
    if (dated()) return;
  }
}

std::string ListingTitle::title() const {
  std::string out(kListingTitle);
  if (dated()) {
    out += ", ";
    out += date_;
  }
  return out;
}

}  // namespace ponder::listing
