/*
 * Builds a whole TagResult from one reply, appending tags to a string in a fixed order. Later
 * steps read that string as it grows: the feel-like rule uses the position of an earlier tag, and
 * the closing scores test which tags are present. The caller's result is overwritten except for
 * negPosition, which keeps its old value when the reply holds no negation.
 */
#pragma once
// Tagging done the plain way, each text on its own with find() in the order
// the rules are written in: the reference the one-pass tagging is checked
// against, and the baseline the tagging benchmark measures it by.

#include <string_view>
#include <utility>

#include "analysis/entry_matcher.h"
#include "analysis/reply.h"
#include "analysis/tagging.h"
#include "analysis/word_lists.h"
#include "platform/text.h"

namespace ponder::testing {

// Tags `reply` into `t`.
inline void plainTagReply(const ReplyRecord& reply, TagResult& t) {
  auto search = [&](SearchedText text, std::string_view needle) {
    return find(text == SearchedText::ReplyUpper ? reply.replyUpper : reply.paddedUpper, needle);
  };
  auto padded = [&](std::string_view needle) { return search(SearchedText::PaddedUpper, needle); };
  auto scan = [&](WordList list) {
    int count = 0;
    for (int i = 1; i <= wordListSize(list); ++i) {
      const int at = padded(wordEntry(list, i));
      if (at == 0) continue;
      ++count;
      t.wordHits.push_back({list, i, wordEntry(list, i)});
      // Each hit overwrites the last, leaving the highest-numbered negation and its position, not
      // the one furthest along the reply.
      if (list == WordList::Negation) {
        t.lastNegIndex = i;
        t.negPosition = at;
      }
    }
    return count;
  };
  auto feelLike = [&](std::string_view code, WordList list) {
    // A bitwise AND of two 1-based positions, not a logical one. "FEEL LIKE A DREAM" has FEX at 1
    // and the phrase at 2, and 1 & 2 is 0, so nothing is added; with "WE" in front the phrase
    // moves to 5, and 1 & 5 is 1. The tag named by `code` must already be in the string.
    if ((find(t.tagString, code) & padded(kFeelLike)) == 0) return 0;
    // Index 0 marks the rule itself, since list entries are numbered from 1.
    t.wordHits.push_back({list, 0, kFeelLike});
    return 1;
  };

  const std::string& upper = reply.replyUpper;
  t.tagString.clear();
  t.wordHits.clear();
  if (search(SearchedText::ReplyUpper, " ") == 0) t.tagString += "BRI-";
  if (upper.size() > 60) t.tagString += "LON-";
  if (!upper.empty() && upper.back() == '!') t.tagString += "EXC-";
  if (!upper.empty() && upper.back() == '?') t.tagString += "QUE-";
  constexpr std::pair<PhraseTag, std::string_view> kPhraseTags[] = {
      {PhraseTag::Past, "PAS-"}, {PhraseTag::Future, "FUT-"}, {PhraseTag::Uncertain, "UNC-"}};
  for (const auto& [tag, name] : kPhraseTags) {
    bool found = false;
    for (const TagPhrase& phrase : kTagPhrases)
      if (phrase.tag == tag && search(phrase.searchedIn, phrase.text) > 0) found = true;
    if (found) t.tagString += name;
  }
  t.lastNegIndex = 0;
  t.negCount = scan(WordList::Negation);
  // Negations cancel in pairs, but lastNegIndex and negPosition still name the last one recorded.
  if (t.negCount % 2 == 1)
    t.tagString += "NEG-";
  else
    t.negCount = 0;
  if (padded(kEgoText) > 0) t.tagString += "EGO-";
  t.fexCount = scan(WordList::Bright);
  if (t.fexCount > 0) t.tagString += "FEX-";
  t.fedCount = scan(WordList::GoodFeeling);
  t.fedCount += feelLike("FEX", WordList::GoodFeeling);
  if (t.fedCount > 0) t.tagString += "FED-";
  t.fbxCount = scan(WordList::Dark);
  if (t.fbxCount > 0) t.tagString += "FBX-";
  t.fbdCount = scan(WordList::BadFeeling);
  t.fbdCount += feelLike("FBX", WordList::BadFeeling);
  if (t.fbdCount > 0) t.tagString += "FBD-";
  t.pejCount = scan(WordList::Pejorative);
  if (t.pejCount > 0) t.tagString += "PEJ-";
  const std::string& typed = reply.reply;
  const std::string_view tail =
      typed.size() < 3 ? std::string_view(typed) : std::string_view(typed).substr(typed.size() - 3);
  if ((!typed.empty() && typed.back() == '-') || tail == "...") t.tagString += "CON-";

  auto has = [&](std::string_view code) { return find(t.tagString, code) > 0 ? 1 : 0; };
  t.describedScore = has("FBD") + has("FED");
  t.goodScore = has("FED") + has("FEX");
  t.badScore = has("FBD") + has("FBX") + has("PEJ");
  t.goodWordCount = t.fedCount + t.fexCount;
}

}  // namespace ponder::testing
