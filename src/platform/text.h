#pragma once
// Text helpers shared by every subsystem. Texts are byte strings in the PC
// code page 437; positions count from 1.

#include <cstddef>
#include <string>
#include <string_view>

namespace ponder {

// Returns `s` with a..z and the code-page-437 lower-case letters that have a
// capital partner (0x84 0x94 0x81 0x82 0xA4 0x86 0x87) upper-cased.
std::string upperCase(std::string_view s);

// The reverse of upperCase: A..Z and the partner capitals become lower case.
std::string lowerCase(std::string_view s);

// 1-based position of the first occurrence of `needle` in `haystack`, 0 when
// absent. An empty needle gives 1 for a non-empty haystack and 0 for an empty one.
// The texts searched are short and the searches many (a reply, the tag string,
// a context code), so a plain scan, inline, beats the library's search, which
// calls out to memchr and memcmp at each candidate; in WebAssembly those calls
// cost more than the scan.
inline int find(std::string_view haystack, std::string_view needle) {
  if (haystack.empty()) return 0;
  if (needle.empty()) return 1;
  if (needle.size() > haystack.size()) return 0;
  const char first = needle.front();
  const std::size_t last = haystack.size() - needle.size();
  for (std::size_t at = 0; at <= last; ++at) {
    if (haystack[at] != first) continue;
    std::size_t matched = 1;
    while (matched < needle.size() && haystack[at + matched] == needle[matched]) ++matched;
    if (matched == needle.size()) return static_cast<int>(at) + 1;
  }
  return 0;
}

}  // namespace ponder
