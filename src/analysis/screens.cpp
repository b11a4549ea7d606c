/*
 * Tests a reply for oddities in a fixed order and stops at the first that holds; all tests but the
 * one for emptiness read the upper-cased text.
 */
#include "analysis/screens.h"

namespace ponder {
namespace {

// Looks for capitals only, so a text still in lower case would count as having no vowel.
bool hasVowel(const std::string& upper) {
  return upper.find_first_of("AEIOUY") != std::string::npos;
}

}  // namespace

int tripleCharacterAt(std::string_view upper) {
  // Adding to k, not subtracting from the unsigned size, keeps texts under two characters from
  // wrapping round.
  for (std::size_t k = 0; k + 2 < upper.size(); ++k) {
    char c = upper[k];
    if (c == upper[k + 1] && c == upper[k + 2] && c != '.' && c != ' ')
      return static_cast<int>(k) + 1;
  }
  return 0;
}

std::string_view preScreenReason(PreScreen screen) {
  switch (screen) {
    case PreScreen::None:
      break;
    case PreScreen::EmptyReply:
      return "the reply is empty";
    case PreScreen::NoVowel:
      return "the reply has no vowel (A, E, I, O, U or Y)";
    case PreScreen::TripleCharacter:
      return "a character stands three times in a row";
    case PreScreen::LeadingYou:
      return "the reply begins with YOU";
  }
  return "no pre-screen takes the reply";
}

PreScreen classifyReply(const ReplyRecord& reply) {
  // Must come before the vowel test, which an empty reply would also meet.
  if (reply.reply.empty()) return PreScreen::EmptyReply;
  if (!hasVowel(reply.replyUpper)) return PreScreen::NoVowel;
  if (tripleCharacterAt(reply.replyUpper) > 0) return PreScreen::TripleCharacter;
  // The blank belongs to the test: "YOU ARE" is taken, "YOUR CAR" and a bare "YOU" are not.
  if (std::string_view(reply.replyUpper).starts_with("YOU ")) return PreScreen::LeadingYou;
  return PreScreen::None;
}

}  // namespace ponder
