// The native side of the web edition's agreement test: runs a conversation
// on the in-memory platform with a seed, a time base of 1 and the replies
// given as arguments, one line each, and prints what the page must show too:
// the screen each time the program waits for a line with nothing typed ahead,
// the last screen, and the listing bytes. One JSON object per line.
//
//   ponder_web_reference SEED REPLY...

#include <cstdio>
#include <deque>
#include <string>

#include "conversation/cycle.h"
#include "conversation/options.h"
#include "platform/cp437.h"
#include "platform/memory_platform.h"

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

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || !ponder::seedFromText(argv[1])) {
    std::fprintf(stderr, "usage: ponder_web_reference SEED REPLY...\n");
    return 2;
  }
  ponder::CalibrationOptions calibration;
  calibration.seed = ponder::seedFromText(argv[1]);
  calibration.timeBase = 1;
  std::deque<std::string> replies(argv + 2, argv + argc);

  ponder::MemoryPlatform platform;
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
  std::string hex;
  for (unsigned char byte : platform.printerPort().bytes()) {
    char two[3];
    std::snprintf(two, sizeof two, "%02x", byte);
    hex += two;
  }
  std::printf("{\"listing\": \"%s\"}\n", hex.c_str());
  return status;
}
