#pragma once
// What decided an answer, written down where each decision is made: the
// cascade's steps, the question a bank gave, the draws, the words a reflection
// swapped. Nothing is written while no trace is asked for (a null pointer).

#include <array>
#include <string_view>
#include <vector>

#include "analysis/screens.h"
#include "analysis/tagging.h"

namespace ponder {

// One value a step tested: a tag's position in the tags, a score, a wait's
// count, a draw, or a truth (-1 or 0).
struct TestedValue {
  std::string_view name;
  int value = 0;
};

struct CascadeStep {
  std::string_view family;  // the family the step chooses when it takes the turn
  std::string_view test;    // what it tests, in words
  std::array<TestedValue, 3> values{};
  int valueCount = 0;
  bool took = false;
};

// A question from a bank: the position in the shared question order the
// source moved on to, and which of the bank's texts that position names.
struct QuestionPick {
  std::string_view source;
  int position = 0;  // 1..28
  int number = 0;    // 1..bankSize
  int of = 0;        // the bank's size
};

struct RandomDraw {
  std::string_view what;
  int factor = 0;
  int value = 0;  // whole part of factor x the random number
};

// A first-person word turned round by a reflection, in the order done.
struct WordSwap {
  std::string_view from;
  std::string_view to;
};

struct SelectionTrace {
  PreScreen screen = PreScreen::None;  // the pre-screen that took the reply
  std::vector<TagReason> tagReasons;   // why each tag was set
  std::vector<CascadeStep> steps;
  std::vector<QuestionPick> questions;  // at most one a turn
  std::vector<RandomDraw> draws;
  std::vector<WordSwap> swaps;
  std::string_view answeredBy;  // "question", "negation echo", "self-reflection: ..."

  void clear() {
    tagReasons.clear();
    steps.clear();
    questions.clear();
    draws.clear();
    swaps.clear();
    answeredBy = {};
    screen = PreScreen::None;
  }
};

}  // namespace ponder
