#pragma once
// Start-up and close-down: from launch to the opening question, and from the
// farewell to the end of the program.

#include <string>

#include "conversation/state.h"

namespace ponder {

// Builds every table, measures the time base, greets the user and settles the
// printed listing.
void startUp(Session& session);

// The goodbye, the fade, the closing notice and the date line, and the end of
// the listing. The caller ends the program when it returns.
void closeDown(Session& session);

// The clock part of the date line from a HH:MM:SS time: "09:05 am",
// "12:30 am", " 1:07 pm".
std::string clockText(const std::string& timeText);

}  // namespace ponder
