#pragma once
// The ten lines shown once, at the end of every conversation. Lines 4 to 7
// are the address block: where comments go, which is what the README says.

#include <array>
#include <string_view>

namespace ponder {

inline constexpr std::array<std::string_view, 10> kClosingNotice = {
    "This conversation has been an experience of ponder.  You may copy and",
    "share ponder freely under the terms of the MIT licence.",
    "Comments and suggestions are welcome; this is where they go:",
    "    ponder " PONDER_VERSION,
    "    The README file that comes with ponder",
    "    says how to reach the people who keep it,",
    "    under \"Comments and suggestions\".",
    "If ponder has been of use to you, please support its further work.",
    "ponder asks questions so that you may find your own answers.",
    "It is written and kept by its contributors, for anyone who wants to think.",
};

}  // namespace ponder
