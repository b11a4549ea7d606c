#include "analysis/entry_matcher.h"

#include <algorithm>

#include "analysis/word_list_data.h"

// The texts are matched by an Aho-Corasick automaton built by the compiler:
// one step per byte of the reply, whatever the number of texts. Its states
// are the prefixes of the texts; a step goes to the longest prefix that the
// text read so far ends in, and each state knows the texts that end there.

namespace ponder {
namespace {

// A row of next states has a column per byte class.
constexpr std::size_t kClasses = kByteClassCount;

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
  // Every text is 1 to 255 bytes of the classes that can match.
  for (const Entry& entry : kEntries) {
    if (entry.text.empty() || entry.text.size() > 255) return false;
    for (char c : entry.text)
      if (kByteClassOf[static_cast<unsigned char>(c)] == kOtherByteClass) return false;
  }
  return true;
}());

// The trie of the texts: one state per distinct prefix, the empty one (the
// start, 0) included, each state's children in a list; 0 also stands for no
// state. Built once to count the states, and again at that size.
template <std::size_t Capacity>
struct Trie {
  std::size_t states = 1;
  std::uint16_t firstChild[Capacity]{};
  std::uint16_t nextSibling[Capacity]{};
  std::uint8_t classOfState[Capacity]{};
  std::uint16_t endState[kEntryCount]{};  // where each entry's text ends
};

template <std::size_t Capacity>
constexpr Trie<Capacity> makeTrie() {
  Trie<Capacity> t;
  for (std::size_t e = 0; e < kEntryCount; ++e) {
    std::size_t state = 0;
    for (char c : kEntries[e].text) {
      const std::uint8_t byteClass = kByteClassOf[static_cast<unsigned char>(c)];
      std::size_t child = t.firstChild[state];
      while (child != 0 && t.classOfState[child] != byteClass) child = t.nextSibling[child];
      if (child == 0) {
        child = t.states++;
        t.classOfState[child] = byteClass;
        t.nextSibling[child] = t.firstChild[state];
        t.firstChild[state] = static_cast<std::uint16_t>(child);
      }
      state = child;
    }
    t.endState[e] = static_cast<std::uint16_t>(state);
  }
  return t;
}

constexpr std::size_t kTextBytes = [] {
  std::size_t bytes = 0;
  for (const Entry& entry : kEntries) bytes += entry.text.size();
  return bytes;
}();
constexpr std::size_t kStateCount = makeTrie<kTextBytes + 1>().states;
static_assert(kStateCount < 65536);

using StateNumber = std::uint16_t;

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
// states; matching uses the packed form made from it below.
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
                   static_cast<std::size_t>(std::popcount(state.ownClasses & (bit - 1)))];
  }
};

constexpr Built build() {
  Built a;

  const Trie<kStateCount> trie = makeTrie<kStateCount>();
  const auto& firstChild = trie.firstChild;
  const auto& nextSibling = trie.nextSibling;
  const auto& classOfState = trie.classOfState;
  const auto& endState = trie.endState;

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

// For matching, the rows are packed into one table, each state's cells at an
// offset of its own (its slot) where they fall into the gaps of the others';
// a cell records the slot it belongs to, so a step is one look-up: the cell
// at slot + class when the state owns it, else the start state's row. States
// are known by their slots from here on; the start state's is 0.
constexpr StateNumber kNoOwner = 0xFFFF;

struct Cell {
  StateNumber owner = kNoOwner;
  StateNumber next = 0;
};

struct Packing {
  StateNumber slotOf[kStateCount]{};
  Cell cells[kStateCount * kClasses + kClasses]{};
  std::size_t size = kClasses;  // cells in use, and a full row past the last slot
};

// The states with the most cells first, each at the first slot that fits from
// the end of the rows placed so far: the table comes out about a quarter
// larger than the cells it holds, and the compiler's work stays small.
constexpr Packing pack() {
  Packing p;
  bool slotTaken[kStateCount * kClasses]{};
  slotTaken[0] = true;
  std::size_t firstFree = 0;  // no free cell below this one
  auto fits = [&](std::size_t slot, std::uint32_t own) {
    if (slotTaken[slot]) return false;
    for (; own != 0; own &= own - 1)
      if (p.cells[slot + static_cast<std::size_t>(std::countr_zero(own))].owner != kNoOwner)
        return false;
    return true;
  };
  // The states other than the start by their number of cells, most first.
  std::size_t startOf[kClasses + 2]{};
  for (std::size_t s = 1; s < kStateCount; ++s)
    ++startOf[kClasses - static_cast<std::size_t>(std::popcount(kBuilt.states[s].ownClasses)) + 1];
  for (std::size_t n = 1; n < kClasses + 2; ++n) startOf[n] += startOf[n - 1];
  StateNumber order[kStateCount - 1]{};
  for (std::size_t s = 1; s < kStateCount; ++s)
    order[startOf[kClasses -
                  static_cast<std::size_t>(std::popcount(kBuilt.states[s].ownClasses))]++] =
        static_cast<StateNumber>(s);

  for (const StateNumber s : order) {
    const std::uint32_t own = kBuilt.states[s].ownClasses;
    const std::size_t lowest = own == 0 ? 0 : static_cast<std::size_t>(std::countr_zero(own));
    const std::size_t from = std::max(firstFree, p.size - kClasses);
    std::size_t slot = from > lowest ? from - lowest : 1;
    while (!fits(slot, own)) ++slot;
    slotTaken[slot] = true;
    p.slotOf[s] = static_cast<StateNumber>(slot);
    for (std::uint32_t bits = own; bits != 0; bits &= bits - 1)
      p.cells[slot + static_cast<std::size_t>(std::countr_zero(bits))].owner =
          static_cast<StateNumber>(slot);
    while (p.cells[firstFree].owner != kNoOwner) ++firstFree;
    p.size = std::max(p.size, slot + kClasses);
  }
  for (std::size_t s = 0; s < kStateCount; ++s)
    for (std::uint32_t bits = kBuilt.states[s].ownClasses; bits != 0; bits &= bits - 1) {
      const auto c = static_cast<std::size_t>(std::countr_zero(bits));
      p.cells[p.slotOf[s] + c].next = p.slotOf[kBuilt.step(s, c)];
    }
  return p;
}

constexpr Packing kPacking = pack();
static_assert(kPacking.size < kNoOwner);

struct Automaton {
  std::array<StateNumber, kClasses> startRow{};
  std::array<Cell, kPacking.size> cells{};
  // By slot: the state's report (a state number, as below); 0 when none.
  std::array<StateNumber, kPacking.size> reportAt{};
  // By state number, as in Built.
  std::array<StateNumber, kStateCount> reportNext{};
  std::array<std::uint16_t, kStateCount + 1> firstEntry{};
  std::array<std::uint16_t, kEntryCount> entryOrder{};

  StateNumber step(StateNumber slot, std::uint8_t byteClass) const {
    const Cell cell = cells[slot + byteClass];
    return cell.owner == slot ? cell.next : startRow[byteClass];
  }
};

constexpr Automaton kAutomaton = [] {
  Automaton a;
  for (std::size_t c = 0; c < kClasses; ++c) a.startRow[c] = kPacking.slotOf[kBuilt.startRow[c]];
  std::copy(kPacking.cells, kPacking.cells + kPacking.size, a.cells.begin());
  for (std::size_t s = 0; s < kStateCount; ++s)
    a.reportAt[kPacking.slotOf[s]] = kBuilt.states[s].report;
  std::copy(std::begin(kBuilt.reportNext), std::end(kBuilt.reportNext), a.reportNext.begin());
  std::copy(std::begin(kBuilt.firstEntry), std::end(kBuilt.firstEntry), a.firstEntry.begin());
  std::copy(std::begin(kBuilt.entryOrder), std::end(kBuilt.entryOrder), a.entryOrder.begin());
  return a;
}();

// What matching needs of an entry, without its text.
struct Found {
  std::uint8_t length = 0;
  Kind kind = Kind::Word;
  std::uint8_t group = 0;
  bool betweenPads = false;
  std::uint16_t index = 0;
};

constexpr std::array<Found, kEntryCount> kFound = [] {
  std::array<Found, kEntryCount> found{};
  for (std::size_t e = 0; e < kEntryCount; ++e) {
    const Entry& entry = kEntries[e];
    found[e] = {static_cast<std::uint8_t>(entry.text.size()), entry.kind, entry.group,
                entry.betweenPads, entry.index};
  }
  return found;
}();

// Notes entry `e`, whose last byte is byte `end` (from 0) of `padded`.
void record(EntryMatches& m, std::size_t e, std::size_t end, std::size_t paddedSize) {
  const Found& entry = kFound[e];
  const std::size_t start = end + 1 - entry.length;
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
  StateNumber slot = 0;
  for (std::size_t i = 0; i < paddedUpper.size(); ++i) {
    slot = a.step(slot, kByteClassOf[static_cast<unsigned char>(paddedUpper[i])]);
    for (StateNumber r = a.reportAt[slot]; r != 0; r = a.reportNext[r])
      for (std::size_t k = a.firstEntry[r]; k < a.firstEntry[r + 1u]; ++k)
        record(m, a.entryOrder[k], i, paddedUpper.size());
  }
  return m;
}

}  // namespace ponder
