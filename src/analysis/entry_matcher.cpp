#include "analysis/entry_matcher.h"

#include <algorithm>

#include "analysis/word_list_data.h"

// The texts are matched by an Aho-Corasick automaton built by the compiler:
// one step per byte of the reply, whatever the number of texts. Its states
// are the prefixes of the texts; a step goes to the longest prefix that the
// text read so far ends in, and each state knows the texts that end there.

namespace ponder {
namespace {

// Bytes fall in 29 classes: A to Z, the blank, the apostrophe and all the
// others, which no text contains and which therefore always lead back to the
// start.
constexpr std::size_t kClasses = 29;
constexpr std::uint8_t kOtherByte = 28;
constexpr std::array<std::uint8_t, 256> kClassOf = [] {
  std::array<std::uint8_t, 256> classes{};
  classes.fill(kOtherByte);
  for (int c = 'A'; c <= 'Z'; ++c)
    classes[static_cast<std::size_t>(c)] = static_cast<std::uint8_t>(c - 'A');
  classes[' '] = 26;
  classes['\''] = 27;
  return classes;
}();

enum class Kind : std::uint8_t { Word, Phrase, Ego, FeelLike };

// One text to find, with what finding it means.
struct Entry {
  std::string_view text;
  Kind kind = Kind::Word;
  std::uint8_t group = 0;    // the WordList or the PhraseTag
  std::uint16_t index = 0;   // the entry's number in its list, from 1
  bool betweenPads = false;  // found only inside the added blanks
};

// Word-list entries take the numbers of kFirstEntryOfList; the phrases, "I "
// and "FEEL LIKE" follow.
constexpr std::size_t kEntryCount = kWordEntryCount + kTagPhrases.size() + 2;

constexpr std::array<Entry, kEntryCount> kEntries = [] {
  std::array<Entry, kEntryCount> entries{};
  std::size_t next = 0;
  for (std::size_t list = 0; list < word_data::kBuiltIn.size(); ++list) {
    std::uint16_t index = 0;
    for (std::string_view text : word_data::kBuiltIn[list])
      entries[next++] = {text, Kind::Word, static_cast<std::uint8_t>(list), ++index, false};
  }
  for (const TagPhrase& phrase : kTagPhrases)
    entries[next++] = {phrase.text, Kind::Phrase, static_cast<std::uint8_t>(phrase.tag), 0,
                       phrase.searchedIn == SearchedText::ReplyUpper};
  entries[next++] = {kEgoText, Kind::Ego};
  entries[next++] = {kFeelLike, Kind::FeelLike};
  return entries;
}();

static_assert([] {
  for (std::size_t list = 0; list < word_data::kBuiltIn.size(); ++list)
    if (kFirstEntryOfList[list + 1] - kFirstEntryOfList[list] !=
        static_cast<int>(word_data::kBuiltIn[list].size()))
      return false;
  for (const Entry& entry : kEntries)
    for (char c : entry.text)
      if (entry.text.empty() || kClassOf[static_cast<unsigned char>(c)] == kOtherByte) return false;
  return true;
}());

// One state per distinct prefix of the texts, the empty one included: sorted,
// each text adds the prefixes it does not share with the text before it.
constexpr std::size_t kStateCount = [] {
  std::array<std::string_view, kEntryCount> texts{};
  for (std::size_t i = 0; i < kEntryCount; ++i) texts[i] = kEntries[i].text;
  std::sort(texts.begin(), texts.end());
  std::size_t states = 1;
  std::string_view previous;
  for (std::string_view text : texts) {
    std::size_t shared = 0;
    while (shared < text.size() && shared < previous.size() && text[shared] == previous[shared])
      ++shared;
    states += text.size() - shared;
    previous = text;
  }
  return states;
}();
static_assert(kStateCount < 65536);

using StateNumber = std::uint16_t;

// The number of set bits, written out: std::popcount becomes a library call
// on processors without a population-count instruction, which is slower.
constexpr unsigned bitCount(std::uint32_t x) {
  x = x - ((x >> 1) & 0x55555555u);
  x = (x & 0x33333333u) + ((x >> 2) & 0x33333333u);
  x = (x + (x >> 4)) & 0x0F0F0F0Fu;
  return (x * 0x01010101u) >> 24;
}

// A state keeps only the classes in which its next state differs from the
// start state's: a bit per class, and the next states of the set bits in
// class order from firstTarget on. `report` is the state itself when a text
// ends there, else the nearest such state along the failure links; 0 when
// there is none.
struct State {
  std::uint32_t ownClasses = 0;
  std::uint16_t firstTarget = 0;
  StateNumber report = 0;
};

// The automaton as it is built, with room for every state's full row of next
// states; the parts used are copied out at their exact sizes below.
struct Built {
  StateNumber startRow[kClasses]{};
  State states[kStateCount]{};
  StateNumber targets[kStateCount * kClasses]{};
  std::size_t targetCount = 0;
  // For a state where texts end: the next such state along the failure links.
  StateNumber reportNext[kStateCount]{};
  // The entries ending at state s are entryOrder[firstEntry[s] .. firstEntry[s + 1]).
  std::uint16_t firstEntry[kStateCount + 1]{};
  std::uint16_t entryOrder[kEntryCount]{};

  constexpr StateNumber step(std::size_t from, std::size_t byteClass) const {
    const State& state = states[from];
    const std::uint32_t bit = std::uint32_t{1} << byteClass;
    if ((state.ownClasses & bit) == 0) return startRow[byteClass];
    return targets[state.firstTarget +
                   bitCount(state.ownClasses & (bit - 1))];
  }
};

constexpr Built build() {
  Built a;

  // The trie of the texts, each state's children in a list; the start state
  // is 0, so 0 also stands for no state.
  StateNumber firstChild[kStateCount]{};
  StateNumber nextSibling[kStateCount]{};
  std::uint8_t classOfState[kStateCount]{};
  StateNumber endState[kEntryCount]{};
  std::size_t states = 1;
  for (std::size_t e = 0; e < kEntryCount; ++e) {
    std::size_t state = 0;
    for (char c : kEntries[e].text) {
      const std::uint8_t byteClass = kClassOf[static_cast<unsigned char>(c)];
      std::size_t child = firstChild[state];
      while (child != 0 && classOfState[child] != byteClass) child = nextSibling[child];
      if (child == 0) {
        child = states++;
        classOfState[child] = byteClass;
        nextSibling[child] = firstChild[state];
        firstChild[state] = static_cast<StateNumber>(child);
      }
      state = child;
    }
    endState[e] = static_cast<StateNumber>(state);
  }

  // Entries grouped by the state they end at.
  for (std::size_t e = 0; e < kEntryCount; ++e) ++a.firstEntry[endState[e] + 1];
  for (std::size_t s = 0; s < kStateCount; ++s) a.firstEntry[s + 1] += a.firstEntry[s];
  std::uint16_t filled[kStateCount]{};
  for (std::size_t e = 0; e < kEntryCount; ++e)
    a.entryOrder[a.firstEntry[endState[e]] + filled[endState[e]]++] = static_cast<std::uint16_t>(e);

  // Breadth first, so that a state's failure state is complete before it. A
  // state's row is its failure state's with its own children put in.
  StateNumber fail[kStateCount]{};
  StateNumber queue[kStateCount]{};
  std::size_t head = 0;
  std::size_t tail = 0;
  for (std::size_t u = firstChild[0]; u != 0; u = nextSibling[u]) {
    a.startRow[classOfState[u]] = static_cast<StateNumber>(u);
    queue[tail++] = static_cast<StateNumber>(u);
  }
  StateNumber childIn[kClasses]{};
  while (head < tail) {
    const std::size_t s = queue[head++];
    const std::size_t f = fail[s];
    a.reportNext[s] = a.states[f].report;
    a.states[s].report =
        a.firstEntry[s] != a.firstEntry[s + 1] ? static_cast<StateNumber>(s) : a.reportNext[s];

    std::uint32_t own = a.states[f].ownClasses;
    for (std::size_t u = firstChild[s]; u != 0; u = nextSibling[u]) {
      childIn[classOfState[u]] = static_cast<StateNumber>(u);
      own |= std::uint32_t{1} << classOfState[u];
      fail[u] = a.step(f, classOfState[u]);
      queue[tail++] = static_cast<StateNumber>(u);
    }
    a.states[s].ownClasses = own;
    a.states[s].firstTarget = static_cast<std::uint16_t>(a.targetCount);
    for (std::size_t c = 0; c < kClasses; ++c) {
      if ((own >> c & 1) == 0) continue;
      a.targets[a.targetCount++] = childIn[c] != 0 ? childIn[c] : a.step(f, c);
    }
    for (std::size_t u = firstChild[s]; u != 0; u = nextSibling[u]) childIn[classOfState[u]] = 0;
  }
  return a;
}

constexpr Built kBuilt = build();
static_assert(kBuilt.targetCount < 65536);

template <class T, std::size_t N>
constexpr std::array<T, N> copyOf(const T* from) {
  std::array<T, N> to{};
  std::copy(from, from + N, to.begin());
  return to;
}

struct Automaton {
  std::array<StateNumber, kClasses> startRow = copyOf<StateNumber, kClasses>(kBuilt.startRow);
  std::array<State, kStateCount> states = copyOf<State, kStateCount>(kBuilt.states);
  std::array<StateNumber, kBuilt.targetCount> targets =
      copyOf<StateNumber, kBuilt.targetCount>(kBuilt.targets);
  std::array<StateNumber, kStateCount> reportNext =
      copyOf<StateNumber, kStateCount>(kBuilt.reportNext);
  std::array<std::uint16_t, kStateCount + 1> firstEntry =
      copyOf<std::uint16_t, kStateCount + 1>(kBuilt.firstEntry);
  std::array<std::uint16_t, kEntryCount> entryOrder =
      copyOf<std::uint16_t, kEntryCount>(kBuilt.entryOrder);

  StateNumber step(StateNumber from, std::uint8_t byteClass) const {
    const State& state = states[from];
    const std::uint32_t bit = std::uint32_t{1} << byteClass;
    if ((state.ownClasses & bit) == 0) return startRow[byteClass];
    return targets[state.firstTarget +
                   bitCount(state.ownClasses & (bit - 1))];
  }
};

constexpr Automaton kAutomaton{};

// Notes entry `e`, whose last byte is byte `end` (from 0) of `padded`.
void record(EntryMatches& m, std::size_t e, std::size_t end, std::size_t paddedSize) {
  const Entry& entry = kEntries[e];
  const std::size_t start = end + 1 - entry.text.size();
  switch (entry.kind) {
    case Kind::Word: {
      std::uint64_t& word = m.found[e / 64];
      const std::uint64_t bit = std::uint64_t{1} << (e % 64);
      if ((word & bit) != 0) return;  // an entry counts once, where it first occurs
      word |= bit;
      ++m.counts[entry.group];
      if (entry.group == static_cast<std::uint8_t>(WordList::Negation) &&
          entry.index > m.lastNegIndex) {
        m.lastNegIndex = entry.index;
        m.negPosition = static_cast<int>(start + 1);
      }
      return;
    }
    case Kind::Phrase:
      if (!entry.betweenPads || (start > 0 && end + 1 < paddedSize)) m.phrases[entry.group] = true;
      return;
    case Kind::Ego:
      m.ego = true;
      return;
    case Kind::FeelLike:
      if (m.feelLikePosition == 0) m.feelLikePosition = static_cast<int>(start + 1);
      return;
  }
}

}  // namespace

EntryMatches matchEntries(std::string_view paddedUpper) {
  EntryMatches m;
  const Automaton& a = kAutomaton;
  StateNumber state = 0;
  for (std::size_t i = 0; i < paddedUpper.size(); ++i) {
    state = a.step(state, kClassOf[static_cast<unsigned char>(paddedUpper[i])]);
    for (StateNumber r = a.states[state].report; r != 0; r = a.reportNext[r])
      for (std::size_t k = a.firstEntry[r]; k < a.firstEntry[r + 1u]; ++k)
        record(m, a.entryOrder[k], i, paddedUpper.size());
  }
  return m;
}

}  // namespace ponder
