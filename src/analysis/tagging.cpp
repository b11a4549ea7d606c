#include "analysis/tagging.h"

#include "analysis/entry_matcher.h"

namespace ponder {
namespace {

// Every text is looked for in one pass over the reply (matchEntries); the
// tests then read what it found, in their fixed order.
class Tagger {
 public:
  Tagger(const ReplyRecord& reply, TagResult& tags)
      : reply_(reply), tags_(tags), found_(matchEntries(reply.paddedUpper)) {}

  void run() {
    const std::string& upper = reply_.replyUpper;
    std::string& tagString = tags_.tagString;
    tagString.clear();
    tags_.wordHits.clear();
    if (upper.find(' ') == std::string::npos) tagString += "BRI-";
    if (upper.size() > 60) tagString += "LON-";
    if (!upper.empty() && upper.back() == '!') tagString += "EXC-";
    if (!upper.empty() && upper.back() == '?') tagString += "QUE-";
    if (found_.phrase(PhraseTag::Past)) tagString += "PAS-";
    if (found_.phrase(PhraseTag::Future)) tagString += "FUT-";
    if (found_.phrase(PhraseTag::Uncertain)) tagString += "UNC-";

    negationScan();
    if (found_.ego) tagString += "EGO-";

    // The feel-like rule needs where "FEX-" and "FBX-" stand in the tags.
    tags_.fexCount = scan(WordList::Bright);
    const int fexAt = appendWhen(tags_.fexCount > 0, "FEX-");
    tags_.fedCount = scan(WordList::GoodFeeling) + feelLike(fexAt, WordList::GoodFeeling);
    appendWhen(tags_.fedCount > 0, "FED-");
    tags_.fbxCount = scan(WordList::Dark);
    const int fbxAt = appendWhen(tags_.fbxCount > 0, "FBX-");
    tags_.fbdCount = scan(WordList::BadFeeling) + feelLike(fbxAt, WordList::BadFeeling);
    appendWhen(tags_.fbdCount > 0, "FBD-");
    tags_.pejCount = scan(WordList::Pejorative);
    appendWhen(tags_.pejCount > 0, "PEJ-");

    if (continues(reply_.reply)) tagString += "CON-";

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
    if (tags_.negCount % 2 == 1)
      tags_.tagString += "NEG-";
    else
      tags_.negCount = 0;
  }

  // Number of entries of the list found, each counted once; each becomes a
  // word hit, by number.
  int scan(WordList list) {
    if (found_.count(list) == 0) return 0;  // most replies meet few lists
    found_.forEachFound(list, [&](int index) {
      tags_.wordHits.push_back({list, index, wordEntry(list, index)});
    });
    return found_.count(list);
  }

  // Appends `tag` when `wanted`; gives the position it stands at, 0 when it
  // is not appended.
  int appendWhen(bool wanted, std::string_view tag) {
    if (!wanted) return 0;
    const int at = static_cast<int>(tags_.tagString.size()) + 1;
    tags_.tagString += tag;
    return at;
  }

  // "FEEL LIKE" adds a feeling only when its position shares a bit with the
  // position `p` of the code "FEX" or "FBX" in the tags so far.
  int feelLike(int p, WordList feeling) {
    if ((p & found_.feelLikePosition) == 0) return 0;
    tags_.wordHits.push_back({feeling, 0, kFeelLike});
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
  const EntryMatches found_;
};

}  // namespace

void tagReply(const ReplyRecord& reply, TagResult& tags) {
  Tagger(reply, tags).run();
}

}  // namespace ponder
