#pragma once
// Which part of the run the output belongs to: the closing notice shows no
// diagnostic line.

namespace ponder {

// The numbers are those the diagnostics have always shown for the phases.
enum class OutputPhase { ClosingNotice = 1, Conversation = 2 };

}  // namespace ponder
