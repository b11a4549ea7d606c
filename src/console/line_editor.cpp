#include "console/line_editor.h"

#include <cmath>

#include "platform/reply_prompt.h"

namespace ponder {
namespace {

constexpr int kEntryColumn = kReplyEntryColumn;
constexpr int kBottomRow = Screen::kScrollRows;
constexpr std::size_t kLongestReply = 76;

int markColumn(const std::string& reply) {
  return kEntryColumn + static_cast<int>(reply.size());
}

// The poll count of a loop that polls once per step, read off the clock: the
// whole steps since the entry began, so no fraction of a step is lost.
class PollClock {
 public:
  explicit PollClock(Platform& platform) : platform_(platform), start_(platform.now()) {}

  // Polls that found no key since the previous call.
  double emptyPollsSinceLast() {
    double steps = std::floor((platform_.now() - start_) / kStepSeconds + 1e-6);
    double polls = std::max(0.0, steps - counted_);
    counted_ += polls;
    return polls;
  }

 private:
  Platform& platform_;
  double start_;
  double counted_ = 0;
};

}  // namespace

std::string readReply(Platform& platform, PacingState& pacing) {
  Screen& screen = platform.screen();
  std::string reply;
  screen.endLine();
  screen.tabTo(kEntryColumn);
  screen.printText(kReplyMark);
  int entryRow = screen.cursorRow();
  if (entryRow == kBottomRow) {
    screen.endLine();
    entryRow = kBottomRow - 1;
  }
  // Counted in double: a long wait before typing gives both counts large
  // values whose difference a float could no longer hold exactly.
  double noKeyPolls = 0;
  double emptyReplyPolls = 0;
  pacing.typingTime = 0;

  // A line typed as a whole was being typed from the prompt on.
  bool byLine = platform.keysComeByLine();
  PollClock clock(platform);
  for (;;) {
    // Waiting blocks until a key comes; the steps that passed meanwhile are
    // the polls that found none, and a typed-ahead key comes with none.
    std::string key = platform.waitKey(kForever);
    double emptyPolls = clock.emptyPollsSinceLast();
    double polls = emptyPolls + (key.empty() ? 0.0 : 1.0);
    noKeyPolls += emptyPolls;
    if (reply.empty() && !byLine) emptyReplyPolls += polls;
    if (key.empty()) continue;

    if (keys::isEnter(key)) {
      screen.moveCursor(entryRow, markColumn(reply));
      screen.printText(" ");
      auto measure = static_cast<float>(noKeyPolls - emptyReplyPolls);
      float cap = 12 * pacing.timeBase;
      pacing.typingTime = cap < measure ? cap : measure;
      return reply;
    }
    if (keys::isDeleteLast(key)) {
      if (!reply.empty()) {
        screen.moveCursor(entryRow, markColumn(reply));
        screen.hideCursor();
        screen.printText(" ");
        reply.pop_back();
      }
    } else if (reply.size() < kLongestReply && keys::isTypable(key)) {
      reply += key;
    }
    screen.moveCursor(entryRow, kEntryColumn);
    screen.hideCursor();
    screen.printText(reply + kReplyEntryMark);
    screen.endLine();
    screen.moveCursor(entryRow, markColumn(reply));
    screen.hideCursor();
  }
}

}  // namespace ponder
