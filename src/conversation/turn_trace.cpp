/*
 * Turns what was gathered about one turn, together with the selection state and the response, into
 * a single line of JSON. A small append-only writer holds the text and decides where commas go;
 * helpers write the longer nested parts through it, and traceRecordJson makes the calls that fix
 * the order of the keys. The writer checks nothing: a key must be followed by exactly one value,
 * and an opened bracket must be closed by its own kind, or the line is not valid JSON. The state
 * is read as it stands at the call, so the record has to be made after the turn has settled and
 * before the next one changes it.
 */
#include "conversation/turn_trace.h"

#include <algorithm>
#include <charconv>
#include <cstring>

#include "platform/cp437.h"
#include "platform/number_text.h"

namespace ponder {
namespace {

// A JSON object written as it goes: each value after a key, commas between.
// The text grows in one buffer, written through a pointer: a record is a few
// thousand characters, most of them names and numbers.
class Json {
 public:
  // The string's size serves as capacity here; used_ marks where the written text ends, and what
  // lies beyond it is filler.
  Json() : text_(4096, '\0') {}

  std::string take() {
    // Cuts off the unused filler before the text is moved out. The writer is spent after this,
    // since used_ still counts the text that has gone.
    text_.resize(used_);
    return std::move(text_);
  }

  void open(char bracket) {
    comma();
    put(bracket);
    // One flag is enough for any depth of nesting: the first item after an opening bracket takes
    // no comma, and close() clears the flag because the closed container is itself an item of the
    // one around it.
    first_ = true;
  }
  void close(char bracket) {
    put(bracket);
    first_ = false;
  }
  // A key; its name is plain ASCII, as every key here is.
  Json& key(std::string_view name) {
    comma();
    // The three extra characters are two quotes and the colon, so a key of 5 characters takes 8.
    // The name is copied without escaping.
    char* out = room(name.size() + 3);
    *out++ = '"';
    std::memcpy(out, name.data(), name.size());
    out += name.size();
    *out++ = '"';
    *out = ':';
    used_ += name.size() + 3;
    first_ = true;  // the value takes no comma
    return *this;
  }
  // A text in code page 437, as UTF-8; runs of plain ASCII are copied whole.
  void string(std::string_view cp437) {
    comma();
    put('"');
    // Start of the run of plain characters not yet copied. For a"b the run a is appended at the
    // quote, then the escaped quote, and the run restarts at index 2, so the final append adds b.
    std::size_t plain = 0;
    for (std::size_t i = 0; i < cp437.size(); ++i) {
      const char c = cp437[i];
      const auto byte = static_cast<unsigned char>(c);
      if (byte >= 0x20 && byte < 0x7f && c != '"' && c != '\\') continue;
      append(cp437.substr(plain, i - plain));
      if (c == '"' || c == '\\') {
        put('\\');
        put(c);
      } else {
        // Every code page character above ASCII, and the PC's glyphs below
        // it, is printable in Unicode.
        append(cp437ToUtf8(cp437.substr(i, 1)));
      }
      plain = i + 1;
    }
    append(cp437.substr(plain));
    put('"');
  }
  void number(int value) {
    comma();
    // The longest int, -2147483648, has 11 characters, so to_chars cannot run out of room. Its end
    // pointer less the start of the buffer gives the new length.
    char* out = room(12);
    used_ = static_cast<std::size_t>(std::to_chars(out, out + 12, value).ptr - text_.data());
  }
  // Ten significant digits, as "%.10g" writes them.
  void number(double value) {
    comma();
    append(generalNumber(value, 10));
  }
  void boolean(bool value) {
    comma();
    append(value ? std::string_view("true") : std::string_view("false"));
  }
  void null() {
    comma();
    append("null");
  }

 private:
  // Room for `n` more characters; where they go.
  char* room(std::size_t n) {
    // Growing at least to double keeps repeated appends cheap, and a single part longer than that
    // still fits. Growth may move the buffer, so a pointer from here holds only until the next
    // call.
    if (used_ + n > text_.size()) text_.resize(std::max(2 * text_.size(), used_ + n));
    return text_.data() + used_;
  }
  void put(char c) {
    *room(1) = c;
    ++used_;
  }
  void append(std::string_view part) {
    // An empty view may have a null pointer, which memcpy must not be given even for zero bytes.
    if (part.empty()) return;
    std::memcpy(room(part.size()), part.data(), part.size());
    used_ += part.size();
  }
  // Called before a value or key is written; clearing the flag here makes the next item in the
  // same container take a comma.
  void comma() {
    if (!first_) put(',');
    first_ = false;
  }

  std::string text_;
  std::size_t used_ = 0;
  bool first_ = true;
};

void waits(Json& json, const FamilyWaits& counts) {
  json.open('{');
  // Relies on the Wait values running from 0 to kWaitCount - 1 without gaps. Counts of zero are
  // written too, so the before and after objects have the same keys.
  for (int w = 0; w < kWaitCount; ++w) {
    const auto wait = static_cast<Wait>(w);
    json.key(waitName(wait)).number(counts.count(wait));
  }
  json.close('}');
}

// No reasons give an empty array, not null; the same holds for a reason without words.
void tagReasons(Json& json, const std::vector<TagReason>& reasons) {
  json.open('[');
  for (const TagReason& reason : reasons) {
    json.open('{');
    json.key("tag").string(reason.tag);
    json.key("tagged").boolean(reason.tagged);
    json.key("reason").string(reason.reason);
    json.key("words").open('[');
    for (const ReasonWord& word : reason.words) {
      json.open('{');
      json.key("list").string(word.list);
      json.key("index").number(word.index);
      json.key("entry").string(word.entry);
      json.key("at").number(word.at);
      json.key("length").number(word.length);
      json.close('}');
    }
    json.close(']');
    json.close('}');
  }
  json.close(']');
}

void steps(Json& json, const std::vector<CascadeStep>& steps) {
  json.open('[');
  for (const CascadeStep& step : steps) {
    json.open('{');
    json.key("family").string(step.family);
    json.key("test").string(step.test);
    json.key("values").open('{');
    // Only the first valueCount entries of the step's values are in use; the rest must not be
    // written.
    for (int v = 0; v < step.valueCount; ++v) {
      const TestedValue& value = step.values[static_cast<std::size_t>(v)];
      json.key(value.name).number(value.value);
    }
    json.close('}');
    json.key("took").boolean(step.took);
    json.close('}');
  }
  json.close(']');
}

}  // namespace

void TurnTrace::clear() {
  record = 0;
  turn = 0;
  // kind and command are views that own no text, so emptying them only drops the reference.
  kind = {};
  reply.clear();
  replyUpper.clear();
  command = {};
  continueAnswer.clear();
  continuePrompt = false;
  tagged = false;
  answered = false;
  selection.clear();
  contextBefore.clear();
  pauses.clear();
}

// Writes the same top-level keys in the same order for every kind of turn, with null or an empty
// array where a part does not apply, so a reader can count on the shape.
std::string traceRecordJson(const TurnTrace& trace, const SelectionState& state,
                            std::string_view response) {
  const SelectionTrace& selection = trace.selection;
  const bool screened = trace.kind == "screen";
  Json json;
  json.open('{');
  json.key("record").number(trace.record);
  json.key("turn").number(trace.turn);
  json.key("kind").string(trace.kind);
  json.key("reply").string(trace.reply);
  json.key("upper").string(trace.replyUpper);
  json.key("command");
  if (trace.command.empty())
    json.null();
  else
    json.string(trace.command);
  json.key("continuePrompt");
  // Tested by the flag and not by the answer's text, so an empty answer at the prompt is written
  // as "" and stays distinct from a prompt that was not shown.
  if (trace.continuePrompt)
    json.string(trace.continueAnswer);
  else
    json.null();
  json.key("screen");
  if (screened) {
    json.open('{');
    json.key("reason").string(preScreenReason(selection.screen));
    // A position is worked out only for a tripled character, from the upper-case reply; other
    // reasons give 0.
    json.key("at").number(
        selection.screen == PreScreen::TripleCharacter ? tripleCharacterAt(trace.replyUpper) : 0);
    json.close('}');
  } else {
    json.null();
  }
  json.key("tags");
  // The selection state lives on between turns, so its tags are taken only when this reply was
  // tagged; otherwise an earlier reply's could appear here.
  if (trace.tagged)
    json.string(state.tags.tagString);
  else
    json.null();
  json.key("tagReasons");
  tagReasons(json, selection.tagReasons);
  json.key("scores");
  if (trace.tagged) {
    const TagResult& tags = state.tags;
    json.open('{');
    json.key("negations").number(tags.negCount);
    json.key("described").number(tags.describedScore);
    json.key("good").number(tags.goodScore);
    json.key("bad").number(tags.badScore);
    json.key("goodWords").number(tags.goodWordCount);
    json.close('}');
  } else {
    json.null();
  }
  json.key("cascade");
  steps(json, selection.steps);
  json.key("draws").open('[');
  for (const RandomDraw& draw : selection.draws) {
    json.open('{');
    json.key("what").string(draw.what);
    json.key("factor").number(draw.factor);
    json.key("value").number(draw.value);
    json.close('}');
  }
  json.close(']');
  json.key("swaps").open('[');
  for (const WordSwap& swap : selection.swaps) {
    json.open('{');
    json.key("from").string(swap.from);
    json.key("to").string(swap.to);
    json.close('}');
  }
  json.close(']');
  json.key("answeredBy");
  if (selection.answeredBy.empty())
    json.null();
  else
    json.string(selection.answeredBy);
  json.key("question");
  if (selection.questions.empty()) {
    json.null();
  } else {
    // When several questions were picked during the turn, only the last is written.
    const QuestionPick& pick = selection.questions.back();
    json.open('{');
    json.key("source").string(pick.source);
    json.key("position").number(pick.position);
    json.key("number").number(pick.number);
    json.key("of").number(pick.of);
    json.close('}');
  }
  // The family is reported for a tagged reply and also for an empty one, which has a family
  // without having been tagged. Other screened replies get null.
  const bool chose = trace.tagged || selection.screen == PreScreen::EmptyReply;
  json.key("family");
  if (chose)
    json.string(state.familyCode);
  else
    json.null();
  json.key("diagnostic");
  // Follows what was shown, not what was chosen: an answered reply that was screened gets the
  // codes the state holds, even where the family above is null.
  if (trace.answered && trace.kind != "opening")
    json.string(state.familyCode + " " + state.tags.tagString);
  else
    json.null();
  json.key("context").open('{');
  json.key("before").string(trace.contextBefore);
  // The earlier context comes from the trace and the later one from the live state, as do the two
  // sets of waits below.
  json.key("after").string(state.contextCode);
  json.close('}');
  json.key("waits").open('{');
  json.key("before");
  waits(json, trace.waitsBefore);
  json.key("after");
  waits(json, state.waits);
  json.close('}');
  json.key("response");
  if (trace.answered)
    json.string(response);
  else
    json.null();
  // Ten digits are more than single precision holds, so a time base set as 1.1 appears as
  // 1.100000024.
  json.key("timeBase").number(static_cast<double>(trace.timeBase));
  json.key("pauses").open('[');
  for (const PauseRecord& pause : trace.pauses) {
    json.open('{');
    json.key("what").string(pause.what);
    json.key("steps").number(pause.steps);
    json.key("units").number(pause.units);
    json.key("seconds").number(pause.seconds);
    json.close('}');
  }
  json.close(']');
  json.close('}');
  return json.take();
}

}  // namespace ponder
