#pragma once
// The one narrow interface between the program and its host: screen, keyboard,
// printer, clock and timer. Each host implements it in a folder of its own
// under src/hosts: the real terminal, the browser (the web edition) and an
// in-memory one for tests, each over the waits of WaitingPlatform
// (platform/waiting_platform.h). Every wait draws the screen first.

#include <functional>
#include <limits>
#include <string>
#include <string_view>

#include "platform/printer.h"
#include "platform/screen.h"

namespace ponder {

// Keys come as the PC keyboard gives them: one character for an ordinary key,
// two (code 0, then the scan code) for an extended key.
namespace keys {
inline constexpr char kEnter = 13;
inline constexpr char kBackspace = 8;
inline constexpr char kEscape = 27;
// The scan codes of the extended keys the terminal can send. Nothing acts on
// kScanNone, the code of a sequence no key is known for.
inline constexpr unsigned char kScanNone = 0, kScanUp = 72, kScanDown = 80, kScanLeft = 75,
                               kScanRight = 77, kScanHome = 71, kScanEnd = 79, kScanInsert = 82,
                               kScanDelete = 83, kScanPageUp = 73, kScanPageDown = 81;
inline constexpr unsigned char kScanF1 = 59, kScanF2 = 60, kScanF3 = 61, kScanF4 = 62, kScanF5 = 63,
                               kScanF6 = 64, kScanF7 = 65, kScanF8 = 66, kScanF9 = 67,
                               kScanF10 = 68;
inline std::string extended(unsigned char scan) {
  return std::string{'\0', static_cast<char>(scan)};
}

// What the editing keys mean wherever a line is typed.
inline bool isEnter(std::string_view key) {
  return key.size() == 1 && key[0] == kEnter;
}
// Backspace and the Left arrow take back the last character.
inline bool isDeleteLast(std::string_view key) {
  return (key.size() == 1 && key[0] == kBackspace) ||
         (key.size() == 2 && key[0] == '\0' && static_cast<unsigned char>(key[1]) == kScanLeft);
}
inline bool isEscape(std::string_view key) {
  return key.size() == 1 && key[0] == kEscape;
}
// A character that goes into the line: printable ASCII and the letters and
// signs of code page 437 above it, as the host decodes them.
inline bool isTypable(std::string_view key) {
  return key.size() == 1 && static_cast<unsigned char>(key[0]) >= 32 &&
         static_cast<unsigned char>(key[0]) != 127;
}
}  // namespace keys

inline constexpr double kForever = std::numeric_limits<double>::infinity();

class Platform {
 public:
  virtual ~Platform() = default;

  // The screen model; changes show on the terminal at the next wait.
  virtual Screen& screen() = 0;

  // The listing printer.
  virtual Printer& printer() = 0;

  // Drops every key typed so far and not yet read, so that what comes next
  // was typed after what the screen shows now.
  virtual void discardTypedKeys() = 0;

  // Blocks until a key is there or the clock reaches `deadline` (then ""), with
  // the CPU idle. A timer event that falls due meanwhile runs its handler and
  // the wait goes on. Throws ProgramExit when the keyboard has gone away.
  virtual std::string waitKey(double deadline) = 0;

  // Keys come a whole line at a time, typed before the first of them is read
  // (a terminal in its own line mode, a pipe, a file): the typing time then
  // runs from the prompt to the line's arrival.
  virtual bool keysComeByLine() const { return false; }

  // Monotonic seconds.
  virtual double now() = 0;

  // Sleeps until the clock reaches `deadline`. Keys typed meanwhile wait for the
  // next read. Returns early, right after the timer's handler ran, when the
  // timer event falls due first.
  virtual void sleepUntil(double deadline) = 0;

  // Local date as MM-DD-YYYY and time as HH:MM:SS (24-hour clock).
  virtual std::string dateText() = 0;
  virtual std::string timeText() = 0;
  // Whole seconds since local midnight, 0 to 86399: the time of timeText,
  // with no fraction of a second.
  virtual double secondsSinceMidnight() = 0;

  // A timer event every second from now on; `handler` runs inside sleepUntil
  // and waitKey, never in the middle of another operation.
  virtual void startTimer(std::function<void()> handler) = 0;
  virtual void stopTimer() = 0;
};

// Writes `prompt` and "? ", reads a line of at most 255 characters (Backspace
// or Left arrow deletes, Esc empties, Enter ends) and ends the screen line.
// Returns the text after leading blanks, tabs and line feeds, up to the first
// comma; a text opened by a double quote runs to the next one.
std::string lineInput(Platform& platform, std::string_view prompt);

}  // namespace ponder
