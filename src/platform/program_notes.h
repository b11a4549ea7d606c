#pragma once
// What both programs' --help and --version end with, as GNU programs do:
// where fault reports go, and the copyright and licence.

#include <string_view>

namespace ponder {

inline constexpr std::string_view kReportBugsNote = "\nReport bugs to: " PONDER_BUG_ADDRESS "\n";

inline constexpr std::string_view kCopyrightNote = PONDER_COPYRIGHT
    "\n"
    "License: MIT (the Expat licence) <https://opensource.org/license/mit>.\n"
    "This is free software: you are free to change and redistribute it.\n"
    "There is NO WARRANTY, to the extent permitted by law.\n";

}  // namespace ponder
