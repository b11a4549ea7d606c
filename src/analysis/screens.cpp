#include "analysis/screens.h"

namespace ponder {
namespace {

bool hasVowel(const std::string& upper) {
  return upper.find_first_of("AEIOUY") != std::string::npos;
}

// One character three times in a row; runs of dots and of blanks do not count.
bool hasTriple(const std::string& upper) {
  for (std::size_t k = 0; k + 2 < upper.size(); ++k) {
    char c = upper[k];
    if (c == upper[k + 1] && c == upper[k + 2] && c != '.' && c != ' ') return true;
  }
  return false;
}

}  // namespace

PreScreen classifyReply(const ReplyRecord& reply) {
  if (reply.reply.empty()) return PreScreen::EmptyReply;
  if (!hasVowel(reply.replyUpper)) return PreScreen::NoVowel;
  if (hasTriple(reply.replyUpper)) return PreScreen::TripleCharacter;
  if (std::string_view(reply.replyUpper).starts_with("YOU ")) return PreScreen::LeadingYou;
  return PreScreen::None;
}

}  // namespace ponder
