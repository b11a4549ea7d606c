#include "analysis/tagging.h"

#include "analysis/entry_matcher.h"
#include "platform/text.h"

namespace ponder {
namespace {

struct ListScan {
  WordList list;
  std::string_view label;  // empty: the list has no diagnostic lines
};

constexpr ListScan kNegationScan{WordList::Negation, "NEG(N) = "};
constexpr ListScan kBrightScan{WordList::Bright, "FEX(N) = "};
constexpr ListScan kGoodFeelingScan{WordList::GoodFeeling, "FED(N) = "};
constexpr ListScan kDarkScan{WordList::Dark, "FBX(N) = "};
constexpr ListScan kBadFeelingScan{WordList::BadFeeling, "FBD(N) = "};
constexpr ListScan kPejorativeScan{WordList::Pejorative, ""};

bool contains(std::string_view text, std::string_view code) {
  return find(text, code) > 0;
}

// Every text is looked for in one pass over the reply (matchEntries); the
// tests then read what it found, in their fixed order.
class Tagger {
 public:
  Tagger(const ReplyRecord& reply, const WordLists& words, TagResult& tags,
         std::string_view diagMode, Printer& printer, ErrorHandler& errors)
      : reply_(reply),
        words_(words),
        tags_(tags),
        printing_(diagMode == "P"),
        printer_(printer),
        errors_(errors),
        found_(matchEntries(reply.paddedUpper)) {}

  void run() {
    const std::string& upper = reply_.replyUpper;
    std::string& tagString = tags_.tagString;
    tagString.clear();
    if (!contains(upper, " ")) tagString += "BRI-";
    if (upper.size() > 60) tagString += "LON-";
    if (!upper.empty() && upper.back() == '!') tagString += "EXC-";
    if (!upper.empty() && upper.back() == '?') tagString += "QUE-";
    if (found_.phrase(PhraseTag::Past)) tagString += "PAS-";
    if (found_.phrase(PhraseTag::Future)) tagString += "FUT-";
    if (found_.phrase(PhraseTag::Uncertain)) tagString += "UNC-";

    negationScan();
    if (found_.ego) tagString += "EGO-";

    tags_.fexCount = scan(kBrightScan);
    if (tags_.fexCount > 0) tagString += "FEX-";
    tags_.fedCount = scan(kGoodFeelingScan) + feelLike("FEX", "FED    =  FEEL LIKE");
    if (tags_.fedCount > 0) tagString += "FED-";
    tags_.fbxCount = scan(kDarkScan);
    if (tags_.fbxCount > 0) tagString += "FBX-";
    tags_.fbdCount = scan(kBadFeelingScan) + feelLike("FBX", "FBD    =  FEEL LIKE");
    if (tags_.fbdCount > 0) tagString += "FBD-";
    tags_.pejCount = scan(kPejorativeScan);
    if (tags_.pejCount > 0) tagString += "PEJ-";

    if (continues(reply_.reply)) tagString += "CON-";

    auto has = [&](std::string_view code) { return contains(tagString, code) ? 1 : 0; };
    tags_.describedScore = has("FBD") + has("FED");
    tags_.goodScore = has("FED") + has("FEX");
    tags_.badScore = has("FBD") + has("FBX") + has("PEJ");
    tags_.goodWordCount = tags_.fedCount + tags_.fexCount;
  }

 private:
  // An even number of negations cancels out; the last one found is kept
  // either way for the negation echo, and where it stands only when there is one.
  void negationScan() {
    tags_.negCount = scan(kNegationScan);
    tags_.lastNegIndex = found_.lastNegIndex;
    if (found_.lastNegIndex > 0) tags_.negPosition = found_.negPosition;
    if (tags_.negCount % 2 == 1)
      tags_.tagString += "NEG-";
    else
      tags_.negCount = 0;
  }

  // Number of entries of the list found, each counted once, with a diagnostic
  // line for each.
  int scan(const ListScan& list) {
    if (printing_ && !list.label.empty()) {
      const int size = words_.size(list.list);
      for (int index = 1; index <= size; ++index)
        if (found_.has(list.list, index)) report(list.label, index, words_.entry(list.list, index));
    }
    return found_.count(list.list);
  }

  // "FEEL LIKE" adds a feeling only when its position shares a bit with the
  // position of `code` in the tags so far.
  int feelLike(std::string_view code, std::string_view line) {
    const int p = find(tags_.tagString, code);
    const int q = found_.feelLikePosition;
    if ((p & q) == 0) return 0;
    if (printing_) {
      printerAction(errors_, [&] {
        printer_.printerText(line);
        printer_.printerEndLine();
      });
    }
    return 1;
  }

  // One printer action per line, so a failing line does not stop the next.
  void report(std::string_view label, int index, std::string_view entry) {
    printerAction(errors_, [&] {
      printer_.printerText(label);
      printer_.printerNumber(index);
      printer_.printerText(entry);
      printer_.printerEndLine();
    });
  }

  // A reply trailing off in "..." or "-" goes on in the user's mind.
  static bool continues(std::string_view typed) {
    if (!typed.empty() && typed.back() == '-') return true;
    std::string_view tail = typed.size() < 3 ? typed : typed.substr(typed.size() - 3);
    return tail == "...";
  }

  const ReplyRecord& reply_;
  const WordLists& words_;
  TagResult& tags_;
  const bool printing_;
  Printer& printer_;
  ErrorHandler& errors_;
  const EntryMatches found_;
};

}  // namespace

void tagReply(const ReplyRecord& reply, const WordLists& words, TagResult& tags,
              std::string_view diagMode, Printer& printer, ErrorHandler& errors) {
  Tagger(reply, words, tags, diagMode, printer, errors).run();
}

}  // namespace ponder
