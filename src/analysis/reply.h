#pragma once
// The reply record every analysis step reads.

#include <string>

#include "platform/text.h"

namespace ponder {

struct ReplyRecord {
  std::string reply;        // as typed: 0 to 76 printable characters
  std::string replyUpper;   // upperCase(reply)
  std::string paddedUpper;  // " " + replyUpper + " "
};

// Sets all three texts from `typed`.
inline void setReply(ReplyRecord& record, std::string typed) {
  record.reply = std::move(typed);
  record.replyUpper = upperCase(record.reply);
  record.paddedUpper = " " + record.replyUpper + " ";
}

}  // namespace ponder
