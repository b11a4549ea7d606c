#pragma once
// The two ways the conversation writes: a text straight to the screen, and a
// response through the display with its pause, diagnostic line and listing.

#include <string_view>

#include "conversation/state.h"

namespace ponder {

// printText of `text`, then endLine.
inline void showLine(Screen& screen, std::string_view text) {
  screen.printText(text);
  screen.endLine();
}

// showResponse of the current `response`, with the family and tags of the turn.
inline void showCurrentResponse(Session& session) {
  ConversationState& state = session.state;
  showResponse(session.platform, session.errors, state.pacing, state.display, state.response,
               state.selection.familyCode, state.selection.tags.tagString);
}

}  // namespace ponder
