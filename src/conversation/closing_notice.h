#pragma once
// The ten lines shown once, at the end of every conversation. Lines 4 to 7
// (rows 5 to 8) are the address block: where comments go, for each way of getting ponder,
// as the README's "Comments and suggestions" says at more length.

#include <string_view>

namespace ponder {

// The notice as it is shown and listed, its blank lines included. A pause
// of one unit comes before the row marked.
struct NoticeRow {
  std::string_view text;
  bool pauseBefore = false;
};

inline constexpr NoticeRow kClosingNotice[] = {
    {"This conversation has been an experience of ponder.  You may copy and"},
    {"share ponder freely under the terms of the MIT licence."},
    {"Comments and suggestions are welcome; this is where they go:"},
    {""},
    {"    ponder " PONDER_VERSION},
    {"    to whoever keeps your copy: an issue or a patch for the"},
    {"    repository you cloned, a message to the package's Maintainer"},
    {"    (dpkg -s ponder), or the site that serves it in your browser."},
    {""},
    {""},
    {"If ponder has been of use to you, support it: report faults, send patches."},
    {""},
    {"ponder asks questions so that you may find your own answers.", true},
    {"It is written and kept by its contributors, for anyone who wants to think."},
    {""},
};

}  // namespace ponder
