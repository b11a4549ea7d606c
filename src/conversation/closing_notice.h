#pragma once
// The ten lines shown once, at the end of every conversation. Lines 4 to 7
// are the address block: where comments go, for each way of getting ponder,
// as the README's "Comments and suggestions" says at more length.

#include <array>
#include <string_view>

namespace ponder {

inline constexpr std::array<std::string_view, 10> kClosingNotice = {
    "This conversation has been an experience of ponder.  You may copy and",
    "share ponder freely under the terms of the MIT licence.",
    "Comments and suggestions are welcome; this is where they go:",
    "    ponder " PONDER_VERSION,
    "    to whoever keeps your copy: an issue or a patch for the",
    "    repository you cloned, a message to the package's Maintainer",
    "    (dpkg -s ponder), or the site that serves it in your browser.",
    "If ponder has been of use to you, support it: report faults, send patches.",
    "ponder asks questions so that you may find your own answers.",
    "It is written and kept by its contributors, for anyone who wants to think.",
};

}  // namespace ponder
