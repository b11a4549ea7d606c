#pragma once
// The host's local wall clock in the forms the program shows, for the
// platforms that read the C library's clock (the terminal and the browser).

#include <string>

namespace ponder {

// MM-DD-YYYY.
std::string localDateText();
// HH:MM:SS on the 24-hour clock.
std::string localTimeText();
double localSecondsSinceMidnight();

}  // namespace ponder
