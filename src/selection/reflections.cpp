#include "selection/reflections.h"

#include <array>
#include <string_view>

#include "platform/text.h"

namespace ponder {
namespace {

bool endsWith(std::string_view text, char c) {
  return !text.empty() && text.back() == c;
}

bool endsWithAnyOf(std::string_view text, std::string_view marks) {
  return !text.empty() && marks.find(text.back()) != std::string_view::npos;
}

// The characters of `text` from 1-based position `k` on; empty past the end.
std::string from(std::string_view text, std::size_t k) {
  return k > text.size() ? std::string() : std::string(text.substr(k - 1));
}

struct Swap {
  std::string_view searched;
  std::string_view replacement;
  std::size_t wordLength;
};

struct SwapVariant {
  std::array<Swap, 7> rows;
  std::array<std::string_view, 7> endTest;
};

// A reply in capitals is swapped in capitals; any other reply is swapped in
// lower case, so capitalised first-person words in it stay as typed. The
// capitals' MYSELF row needs no blank after the word, the end test does.
constexpr SwapVariant kCapitals{
    {{
        {" I ", "YOU", 1},
        {" AM ", "ARE", 2},
        {" ME ", "YOU", 2},
        {" MY ", "YOUR", 2},
        {" MYSELF", "YOURSELF", 6},
        {" MINE ", "YOURS", 4},
        {" I'M ", "YOU ARE", 3},
    }},
    {" AM ", " I ", " MY ", " MYSELF ", " MINE ", " ME ", " I'M "},
};

constexpr SwapVariant kMixed{
    {{
        {" I ", "you", 1},
        {" am ", "are", 2},
        {" me ", "you", 2},
        {" my ", "your", 2},
        {" myself ", "yourself", 6},
        {" mine ", "yours", 4},
        {" I'm ", "you are", 3},
    }},
    {" am ", " I ", " my ", " myself ", " mine ", " me ", " I'm "},
};

struct Opener {
  std::string_view start;
  std::string_view question;
};

constexpr Opener kOpeners[] = {
    {"YOU HAVE", "Why do you have"}, {"YOU ARE", "How are you"},
    {"YOU WISH", "Why do you wish"}, {"YOU WANT", "Why do you want"},
    {"YOU DO", "Why do you"},        {"YOU CAN", "How can you"},
    {"YOU KNOW", "How do you know"}, {"YOU THINK", "What makes you think"},
};
static_assert(std::size(kOpeners) == 8);

// An empty searched string would match everywhere and never be swapped
// away, so a row short of its strings stops the build.
constexpr bool everyStringGiven(const SwapVariant& variant) {
  for (const Swap& row : variant.rows)
    if (row.searched.empty() || row.replacement.empty() || row.wordLength == 0) return false;
  for (std::string_view text : variant.endTest)
    if (text.empty()) return false;
  return true;
}
static_assert(everyStringGiven(kCapitals) && everyStringGiven(kMixed));

bool containsAny(std::string_view text, const std::array<std::string_view, 7>& needles) {
  for (std::string_view needle : needles)
    if (find(text, needle) > 0) return true;
  return false;
}

// Replaces first-person words until none is left. Each pass replaces at least
// one, because every end-test string contains its row's searched string, and
// no replacement forms a new one.
std::string swapFirstPerson(std::string reflected, const SwapVariant& variant,
                            SelectionTrace* trace) {
  // Edited in place, the padded copy in one buffer: no new strings a pass.
  std::string padded;
  auto pad = [&] {
    padded.assign(1, ' ');
    padded += reflected;
    padded += ' ';
  };
  pad();
  while (containsAny(padded, variant.endTest)) {
    for (const Swap& row : variant.rows) {
      const int p = find(padded, row.searched);
      if (p == 0) continue;
      if (trace != nullptr) trace->swaps.push_back({row.searched, row.replacement});
      // The text before position p of the padded copy, the replacement, and
      // the text after the word's wordLength characters.
      reflected.replace(static_cast<std::size_t>(p) - 1, row.wordLength, row.replacement);
      pad();
    }
  }
  return reflected;
}

// Whole part of factor x random, tested against 1.
bool drawIsOne(Random& random, std::string_view what, int factor, SelectionTrace* trace) {
  const int value = random.wholePartOf(factor);
  if (trace != nullptr) trace->draws.push_back({what, factor, value});
  return value == 1;
}

std::string inquire(const std::string& reflected, const std::string& upper, Random& random,
                    SelectionTrace* trace) {
  for (const Opener& opener : kOpeners) {
    if (std::string_view(upper).starts_with(opener.start)) {
      if (trace != nullptr) trace->answeredBy = "self-reflection, asked from its opening words";
      return std::string(opener.question) + from(reflected, opener.start.size() + 1);
    }
  }
  if (trace != nullptr) trace->answeredBy = "self-reflection, a question about the user";
  if (drawIsOne(random, "fit in", 4, trace)) return "How do you fit in to all this?";
  if (drawIsOne(random, "see yourself", 3, trace)) return "Where do you see yourself in this?";
  return "You do say?";
}

}  // namespace

std::string echoNegation(const ReplyRecord& reply, const TagResult& tags) {
  // An index outside the list (no negation found) echoes the whole reply.
  int p = 0;
  if (tags.lastNegIndex >= 1 && tags.lastNegIndex <= wordListSize(WordList::Negation))
    p = find(reply.replyUpper, wordEntry(WordList::Negation, tags.lastNegIndex));
  std::string response = p == 0 ? reply.reply : from(reply.reply, static_cast<std::size_t>(p));
  while (endsWithAnyOf(response, "?.!")) response.pop_back();
  response += '?';
  if (response.front() == ' ') response.erase(0, 1);
  response.replace(0, 1, upperCase(response.substr(0, 1)));
  return response;
}

std::string reflectSelf(const ReplyRecord& reply, ReflectionForm& reflectionForm, Random& random,
                        SelectionTrace* trace) {
  const bool capitals = reply.reply == reply.replyUpper;
  const std::string reflected = swapFirstPerson(reply.reply, capitals ? kCapitals : kMixed, trace);
  const std::string upper = capitals ? reflected : upperCase(reflected);

  int total = 0;
  if (reflectionForm != ReflectionForm::Append) --total;
  if (find(reflected, ". ") == 0) --total;
  if (endsWith(reflected, '.')) --total;
  if (endsWith(reflected, '!')) --total;
  if (std::string_view(upper).starts_with("YOU")) --total;
  if (reflected.size() < 53) --total;

  if (trace != nullptr) {
    CascadeStep& step = trace->steps.emplace_back();
    step.family = "EGO";
    step.test =
        "said back when all five hold (checks -5): not said back last time, one sentence, "
        "ending in '.' or '!', opening with YOU once turned round, under 53 characters";
    step.values[0] = {"checks", total};
    step.valueCount = 1;
    step.took = total == -5;
  }
  std::string response;
  if (total == -5) {
    reflectionForm = ReflectionForm::Append;
    if (trace != nullptr) trace->answeredBy = "self-reflection, said back";
    const std::string text = reflected == upper
                                 ? lowerCase(reflected)
                                 : lowerCase(reflected.substr(0, 1)) + from(reflected, 2);
    response = "You say that " + text + "   Why";
  } else {
    reflectionForm = ReflectionForm::Inquire;
    response = inquire(reflected, upper, random, trace);
  }
  while (endsWithAnyOf(response, ".,?!")) response.pop_back();
  return response + "?";
}

}  // namespace ponder
