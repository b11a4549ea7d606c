#include "analysis/tagging.h"

#include <initializer_list>

#include "analysis/entry_matcher.h"
#include "platform/text.h"

namespace ponder {
namespace {

// Every text is looked for in one pass over the reply (matchEntries); the
// tests then read what it found, in their fixed order.
class Tagger {
 public:
  Tagger(const ReplyRecord& reply, TagResult& tags, std::vector<TagReason>* reasons)
      : reply_(reply), tags_(tags), reasons_(reasons), found_(matchEntries(reply.paddedUpper)) {}

  void run() {
    const std::string& upper = reply_.replyUpper;
    const int length = static_cast<int>(upper.size());
    std::string& tagString = tags_.tagString;
    tagString.clear();
    tags_.wordHits.clear();
    if (reasons_ != nullptr) reasons_->clear();
    if (upper.find(' ') == std::string::npos)
      append("BRI-", "a reply of one word, without a blank");
    if (upper.size() > 60) append("LON-", "a reply of more than 60 characters");
    if (!upper.empty() && upper.back() == '!')
      append("EXC-", "the reply ends in '!'", {{"end", 0, "!", length, 1}});
    if (!upper.empty() && upper.back() == '?')
      append("QUE-", "the reply ends in '?'", {{"end", 0, "?", length, 1}});
    phraseTag(PhraseTag::Past, "PAS-", "words of the past");
    phraseTag(PhraseTag::Future, "FUT-", "words of the future");
    phraseTag(PhraseTag::Uncertain, "UNC-", "words of uncertainty");

    negationScan();
    if (found_.ego) {
      if (reasons_ != nullptr) pending_.push_back(located("first person", 0, kEgoText));
      append("EGO-", "a word ending in I, the first person");
    }

    // The feel-like rule needs where "FEX-" and "FBX-" stand in the tags.
    tags_.fexCount = scan(WordList::Bright);
    const int fexAt = appendWhen(tags_.fexCount > 0, "FEX-", "a word of brightness");
    tags_.fedCount = scan(WordList::GoodFeeling) + feelLike(fexAt, WordList::GoodFeeling);
    appendWhen(tags_.fedCount > 0, "FED-", "a good feeling described");
    tags_.fbxCount = scan(WordList::Dark);
    const int fbxAt = appendWhen(tags_.fbxCount > 0, "FBX-", "a word of darkness");
    tags_.fbdCount = scan(WordList::BadFeeling) + feelLike(fbxAt, WordList::BadFeeling);
    appendWhen(tags_.fbdCount > 0, "FBD-", "a bad feeling described");
    tags_.pejCount = scan(WordList::Pejorative);
    appendWhen(tags_.pejCount > 0, "PEJ-", "a pejorative word");

    if (continues(reply_.reply)) {
      const bool dash = reply_.reply.back() == '-';
      append("CON-", "the reply trails off in '...' or '-'",
             {{"end", 0, dash ? "-" : "...", dash ? length : length - 2, dash ? 1 : 3}});
    }

    // A code stands in the tags exactly when its tag was appended, that is
    // when its count is above 0.
    auto has = [](int count) { return count > 0 ? 1 : 0; };
    tags_.describedScore = has(tags_.fbdCount) + has(tags_.fedCount);
    tags_.goodScore = has(tags_.fedCount) + has(tags_.fexCount);
    tags_.badScore = has(tags_.fbdCount) + has(tags_.fbxCount) + has(tags_.pejCount);
    tags_.goodWordCount = tags_.fedCount + tags_.fexCount;
  }

 private:
  // An even number of negations cancels out; the last one found is kept
  // either way for the negation echo, and where it stands only when there
  // is one.
  void negationScan() {
    tags_.negCount = scan(WordList::Negation);
    tags_.lastNegIndex = found_.lastNegIndex;
    if (found_.lastNegIndex > 0) tags_.negPosition = found_.negPosition;
    if (tags_.negCount % 2 == 1) {
      append("NEG-", "an odd number of negation words");
    } else {
      if (tags_.negCount > 0 && reasons_ != nullptr)
        reasons_->push_back(
            {"NEG-", "an even number of negation words cancels out", std::move(pending_), false});
      pending_.clear();
      tags_.negCount = 0;
    }
  }

  // Appends `tag` to the tags; the words waiting in pending_ are its reason.
  void append(std::string_view tag, std::string_view reason,
              std::initializer_list<ReasonWord> words = {}) {
    tags_.tagString += tag;
    if (reasons_ == nullptr) return;
    pending_.insert(pending_.end(), words.begin(), words.end());
    reasons_->push_back({tag, reason, std::move(pending_)});
    pending_.clear();
  }

  // A tag set by the phrases of kTagPhrases; its reason names each of them
  // that occurs, where it first does.
  void phraseTag(PhraseTag phrase, std::string_view tag, std::string_view reason) {
    if (!found_.phrase(phrase)) return;
    if (reasons_ != nullptr) {
      for (const TagPhrase& candidate : kTagPhrases) {
        if (candidate.tag != phrase) continue;
        const bool inPadded = candidate.searchedIn == SearchedText::PaddedUpper;
        const int p = find(inPadded ? reply_.paddedUpper : reply_.replyUpper, candidate.text);
        if (p > 0) pending_.push_back(at("phrase", 0, candidate.text, inPadded ? p - 1 : p));
      }
    }
    append(tag, reason);
  }

  // `entry`, found at 1-based position `p` of the reply as typed (its first
  // character, maybe a blank), as a reason word.
  static ReasonWord at(std::string_view list, int index, std::string_view entry, int p) {
    const std::size_t first = entry.find_first_not_of(' ');
    const std::size_t last = entry.find_last_not_of(' ');
    if (first == std::string_view::npos) return {list, index, entry, 0, 0};
    return {list, index, entry, p + static_cast<int>(first), static_cast<int>(last - first + 1)};
  }

  // `entry` where it first stands in paddedUpper, as a reason word.
  ReasonWord located(std::string_view list, int index, std::string_view entry) const {
    return at(list, index, entry, find(reply_.paddedUpper, entry) - 1);
  }

  // Number of entries of the list found, each counted once; each becomes a
  // word hit, by number.
  int scan(WordList list) {
    if (found_.count(list) == 0) return 0;  // most replies meet few lists
    found_.forEachFound(list, [&](int index) {
      tags_.wordHits.push_back({list, index, wordEntry(list, index)});
      if (reasons_ != nullptr)
        pending_.push_back(located(wordListName(list), index, wordEntry(list, index)));
    });
    return found_.count(list);
  }

  // Appends `tag` when `wanted`; gives the position it stands at, 0 when it
  // is not appended.
  int appendWhen(bool wanted, std::string_view tag, std::string_view reason) {
    if (!wanted) {
      pending_.clear();
      return 0;
    }
    const int position = static_cast<int>(tags_.tagString.size()) + 1;
    append(tag, reason);
    return position;
  }

  // "FEEL LIKE" adds a feeling only when its position shares a bit with the
  // position `p` of the code "FEX" or "FBX" in the tags so far.
  int feelLike(int p, WordList feeling) {
    if ((p & found_.feelLikePosition) == 0) return 0;
    tags_.wordHits.push_back({feeling, 0, kFeelLike});
    if (reasons_ != nullptr)
      pending_.push_back(at("feel like", 0, kFeelLike, found_.feelLikePosition - 1));
    return 1;
  }

  // A reply trailing off in "..." or "-" goes on in the user's mind.
  static bool continues(std::string_view typed) {
    if (!typed.empty() && typed.back() == '-') return true;
    std::string_view tail = typed.size() < 3 ? typed : typed.substr(typed.size() - 3);
    return tail == "...";
  }

  const ReplyRecord& reply_;
  TagResult& tags_;
  std::vector<TagReason>* reasons_;
  std::vector<ReasonWord> pending_;  // the words of the tag about to be set
  const EntryMatches found_;
};

}  // namespace

void tagReply(const ReplyRecord& reply, TagResult& tags, std::vector<TagReason>* reasons) {
  Tagger(reply, tags, reasons).run();
}

std::string_view wordListName(WordList list) {
  switch (list) {
    case WordList::Negation:
      return "negation";
    case WordList::Bright:
      return "bright";
    case WordList::GoodFeeling:
      return "good feeling";
    case WordList::Dark:
      return "dark";
    case WordList::BadFeeling:
      return "bad feeling";
    case WordList::Pejorative:
      return "pejorative";
  }
  return "";
}

}  // namespace ponder
