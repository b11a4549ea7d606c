#pragma once
// Terminfo strings carry padding marks ("$<5>") for terminals that needed
// delays; the terminals of today need none, and output is written in one piece.

#include <string>
#include <string_view>

namespace ponder {

// Appends `capability` to `out` without its padding marks.
inline void appendWithoutPadding(std::string& out, std::string_view capability) {
  for (std::size_t i = 0; i < capability.size(); ++i) {
    if (capability.compare(i, 2, "$<") == 0) {
      std::size_t close = capability.find('>', i + 2);
      if (close != std::string_view::npos) {
        i = close;
        continue;
      }
    }
    out += capability[i];
  }
}

}  // namespace ponder
