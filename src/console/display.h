#pragma once
// The display of the program's own utterances and the printed listing.

#include <string>
#include <string_view>

#include "console/pacing.h"
#include "platform/errors.h"
#include "platform/platform.h"

namespace ponder {

// What the diagnostics show, as the command words set it: nothing; the
// diagnostic line on the screen and in the listing; or that line in the
// listing only, with the word diagnostics on the printer.
enum class DiagMode { Off, On, Print };

struct DisplayState {
  DiagMode diagMode = DiagMode::Off;
  bool printerFlag = false;  // the listing is on
  OutputPhase outputPhase = OutputPhase::Conversation;
};

// Pauses by the length of `response`, shows the diagnostic line when asked,
// shows the response at column 3 and copies it to the listing. Each printer
// line is one action for `errors`.
void showResponse(Platform& platform, ErrorHandler& errors, PacingState& pacing,
                  const DisplayState& display, std::string_view response,
                  std::string_view familyCode, std::string_view tagString);

// Copies the user's reply to the listing when it is on.
void echoReplyToListing(Platform& platform, ErrorHandler& errors, const DisplayState& display,
                        std::string_view reply);

// Sends the codes that open the listing, whether or not it is on.
void startListing(Platform& platform, ErrorHandler& errors);

// Sends the codes that close the listing when it is on.
void endListing(Platform& platform, ErrorHandler& errors, const DisplayState& display);

}  // namespace ponder
