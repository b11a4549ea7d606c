// The native side of the web edition's agreement test: runs a conversation
// on the in-memory platform with a seed, a time base of 1 and the replies
// given as arguments, one line each, and prints what the page must show too:
// the screen each time the program waits for a line with nothing typed ahead,
// the last screen, the listing bytes, and the lines the page's transcript and
// live region tell (the line view looking at every wait, as the page's host
// does). One JSON object per line.
// --clock sets the wall clock at the start (to the minute that the page's
// date line shows, so that the two date lines agree too).
//
//   ponder_web_reference [--clock YYYY-MM-DD-HH-MM] SEED REPLY...

#include <cstdio>
#include <deque>
#include <string>
#include <vector>

#include "conversation/cycle.h"
#include "conversation/options.h"
#include "hosts/memory/memory_platform.h"
#include "platform/cp437.h"
#include "platform/log_narrator.h"

namespace {

std::string jsonText(std::string_view bytes) {
  std::string out = "\"";
  for (char c : bytes) {
    std::string utf8;
    ponder::appendUtf8(utf8, ponder::cp437ToUnicode(static_cast<unsigned char>(c)));
    if (utf8 == "\"" || utf8 == "\\") out += '\\';
    out += utf8;
  }
  return out + "\"";
}

void printScreen(const char* what, const ponder::Screen& screen) {
  std::printf("{\"%s\": [", what);
  for (int row = 1; row <= ponder::Screen::kRows; ++row)
    std::printf("%s%s", row > 1 ? ", " : "", jsonText(screen.rowText(row)).c_str());
  std::printf("]}\n");
}

// The in-memory platform with the line view looking where the page's host
// looks: before every wait, and at the end.
class NarratedPlatform : public ponder::MemoryPlatform {
 public:
  std::string waitKey(double deadline) override {
    keep(narrator_.look(screen(), true));
    return MemoryPlatform::waitKey(deadline);
  }
  void sleepUntil(double deadline) override {
    keep(narrator_.look(screen(), false));
    MemoryPlatform::sleepUntil(deadline);
  }
  // The lines told, the last screen's included.
  const std::vector<ponder::ToldLine>& finish() {
    keep(narrator_.look(screen(), false));
    keep(narrator_.finish(screen()));
    return told_;
  }

 private:
  void keep(const std::vector<ponder::ToldLine>& lines) {
    told_.insert(told_.end(), lines.begin(), lines.end());
  }

  ponder::LogNarrator narrator_;
  std::vector<ponder::ToldLine> told_;
};

}  // namespace

int main(int argc, char** argv) {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0;
  int first = 1;  // the seed's argument
  bool clock = argc > 2 && std::string_view(argv[1]) == "--clock";
  if (clock) first = 3;
  bool fine =
      argc > first && ponder::seedFromText(argv[first]) &&
      (!clock || std::sscanf(argv[2], "%d-%d-%d-%d-%d", &year, &month, &day, &hour, &minute) == 5);
  if (!fine) {
    std::fprintf(stderr, "usage: ponder_web_reference [--clock YYYY-MM-DD-HH-MM] SEED REPLY...\n");
    return 2;
  }
  ponder::CalibrationOptions calibration;
  calibration.seed = ponder::seedFromText(argv[first]);
  calibration.timeBase = 1;
  std::deque<std::string> replies(argv + first + 1, argv + argc);

  NarratedPlatform platform;
  if (clock) platform.setWallClock(year, month, day, hour, minute, 0);
  platform.onWait([&replies](ponder::MemoryPlatform& memory) {
    if (memory.pendingKeys() != 0 || replies.empty()) return;
    printScreen("waiting", memory.screen());
    memory.typeLine(replies.front());
    replies.pop_front();
  });
  int status = 0;
  try {
    ponder::Conversation conversation(platform, calibration);
    conversation.run();
  } catch (const ponder::ProgramExit& exit) {
    std::fprintf(stderr, "ponder_web_reference: %s\n", exit.message().c_str());
    status = 1;
  }
  printScreen("last", platform.screen());
  // What a screen reader is told (the program's lines), and the transcript
  // (the user's too).
  const std::vector<ponder::ToldLine>& told = platform.finish();
  for (bool spoken : {true, false}) {
    std::printf("{\"%s\": [", spoken ? "told" : "transcript");
    const char* separator = "";
    for (const ponder::ToldLine& line : told) {
      if (spoken && line.typed) continue;
      std::printf("%s%s", separator, jsonText(line.text).c_str());
      separator = ", ";
    }
    std::printf("]}\n");
  }
  std::string hex;
  for (unsigned char byte : platform.printerPort().bytes()) {
    char two[3];
    std::snprintf(two, sizeof two, "%02x", byte);
    hex += two;
  }
  std::printf("{\"listing\": \"%s\"}\n", hex.c_str());
  return status;
}
