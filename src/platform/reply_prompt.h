#pragma once
// The reply editor's prompt, which the line view must know to tell a
// question from the reply typed after it.

#include <string>
#include <string_view>

namespace ponder {

// The column (1-based) where the prompt's mark stands and the reply is typed
// over it.
inline constexpr int kReplyEntryColumn = 3;
inline constexpr std::string_view kReplyMark = "-";
// The mark drawn right after the reply as it is typed, under the cursor.
inline constexpr char kReplyEntryMark = '_';

// The prompt's row as it stands before a key is typed: blanks up to the mark.
inline std::string replyPromptRow() {
  return std::string(kReplyEntryColumn - 1, ' ') + std::string(kReplyMark);
}

}  // namespace ponder
