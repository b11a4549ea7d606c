#pragma once
// Text helpers shared by every subsystem. Texts are byte strings in the PC
// code page 437; positions count from 1.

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
int find(std::string_view haystack, std::string_view needle);

}  // namespace ponder
