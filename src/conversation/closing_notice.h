#pragma once
// The ten lines shown once, at the end of every conversation.

#include <array>
#include <string_view>

namespace ponder {

inline constexpr std::array<std::string_view, 10> kClosingNotice = {
    "This conversation has been an experience of ponder.  You may copy and",
    "share ponder freely under the terms of the MIT licence.",
    "Comments and suggestions are welcome at this address:",
    "    The ponder project",
    "    c/o The Maintainers",
    "    Street Address",
    "    Postal Code and Town",
    "If ponder has been of use to you, please support its further work.",
    "ponder asks questions so that you may find your own answers.",
    "It is written and kept by its contributors, for anyone who wants to think.",
};

}  // namespace ponder
