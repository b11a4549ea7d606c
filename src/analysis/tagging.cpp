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
    tags_.fexCount = scan(kBrightScan);
    const int fexAt = appendWhen(tags_.fexCount > 0, "FEX-");
    tags_.fedCount = scan(kGoodFeelingScan) + feelLike(fexAt, "FED    =  FEEL LIKE");
    appendWhen(tags_.fedCount > 0, "FED-");
    tags_.fbxCount = scan(kDarkScan);
    const int fbxAt = appendWhen(tags_.fbxCount > 0, "FBX-");
    tags_.fbdCount = scan(kBadFeelingScan) + feelLike(fbxAt, "FBD    =  FEEL LIKE");
    appendWhen(tags_.fbdCount > 0, "FBD-");
    tags_.pejCount = scan(kPejorativeScan);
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

  // Appends `tag` when `wanted`; gives the position it stands at, 0 when
  // it is not appended.
  int appendWhen(bool wanted, std::string_view tag) {
    if (!wanted) return 0;
    const int at = static_cast<int>(tags_.tagString.size()) + 1;
    tags_.tagString += tag;
    return at;
  }

  // "FEEL LIKE" adds a feeling only when its position shares a bit with the
  // position `p` of the code "FEX" or "FBX" in the tags so far.
  int feelLike(int p, std::string_view line) {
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
