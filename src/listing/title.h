#pragma once
// The name of a listing, for the HTML page's title and the PDF's: ponder's
// listing, and its date where the listing holds ponder's date line (as the
// closing notice prints it: "Date  12-22-2026   09:30 am").

#include <string>
#include <string_view>

#include "listing/page.h"

namespace ponder::listing {

inline constexpr std::string_view kListingTitle = "ponder's listing";

// The date and time of `text` when it is ponder's date line, blanks around
// it allowed: "12-22-2026 09:30 am"; empty otherwise.
std::string dateOfDateLine(std::string_view text);

// Reads the pages as they pass for the first date line, which ponder prints
// emphasised.
class ListingTitle {
 public:
  void page(const Page& page);
  bool dated() const { return !date_.empty(); }
  // "ponder's listing", with ", " and the date once one was found.
  std::string title() const;

 private:
  std::string date_;
  std::string line_;
};

}  // namespace ponder::listing
