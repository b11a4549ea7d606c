#pragma once
// The conversation in lines, for a screen reader on a plain terminal, a pipe,
// a file or an editor's shell buffer. The screen model is kept but never
// drawn: its lines go to standard output once each (the narrator's
// transcript), with no escape sequence; lines that only short pauses
// separate go out together, so that a reader that stops speaking at new
// output can say each of them; whole lines
// come from standard input, on a terminal in its own line mode, so that its
// erase, kill and word-erase keys edit them and it echoes them itself (or
// the editor around it does, with the terminal's echo off). The
// signals, the listing and the clock are the POSIX host's.

#include <termios.h>

#include <functional>
#include <string>
#include <string_view>

#include "hosts/plain/line_keys.h"
#include "hosts/posix/posix_host.h"
#include "platform/transcript_narrator.h"

namespace ponder {

class PlainPlatform : public PosixHost {
 public:
  // Takes standard input and output as they are, a terminal in its line mode
  // (set so if it is not, and restored at the end), taking the character set
  // from the locale. Throws std::runtime_error when a terminal's settings
  // cannot be read or set. `report` tells how the listing fared; it must
  // outlive the platform. When a signal ends the program, the platform
  // writes `lastWords()` on standard error before the signal takes its course.
  PlainPlatform(const ListingDestination& listing, ListingReport& report,
                std::function<std::string()> lastWords = {});
  ~PlainPlatform() override;
  PlainPlatform(const PlainPlatform&) = delete;
  PlainPlatform& operator=(const PlainPlatform&) = delete;

  // On a terminal, drops the lines typed ahead; from a pipe or a file every
  // line is an answer given in advance, and none is dropped.
  void discardTypedKeys() override;
  bool keysComeByLine() const override { return true; }

  // Writes the lines still held and the end of the transcript, waiting up
  // to two seconds for an output that takes nothing. Throws ProgramExit(1)
  // when they cannot all be written, as a write during the conversation
  // does; without it the destructor writes them and cannot tell.
  void finish() override;

 protected:
  // Takes the lines completed so far, and before a line is read the prompt
  // for it; writes what it holds before a wait for a line or a pause of at
  // least a second.
  void startWait(double deadline, bool forKey) override;
  // The keys of the lines read; throws ProgramExit when the input has ended.
  std::string readyKey(bool forKey) override;
  void block(double wake, bool forKey) override;

 private:
  // Blocks until input is waiting (when `forInput`), a signal has come or
  // the clock reaches `deadline`; true when input is waiting.
  bool waitForInput(double deadline, bool forInput);
  void readInput();
  // Writes what is held: the lines taken since the last write.
  void writeHeld();
  // Writes `cp437` in the locale's character set. It waits while the output
  // takes nothing, but never past a signal that ends the program; once
  // `leaving`, not past a short bound either, and it never throws.
  void writeOut(std::string_view cp437, bool leaving);
  void restoreTerminal();

  TranscriptNarrator narrator_;
  LineKeys lines_;
  bool inputIsTerminal_ = false;
  bool echoAnswers_ = false;  // the input does not echo what it gives
  bool atLineStart_ = true;   // the next key is the first of a line
  bool inputEnded_ = false;
  bool finished_ = false;  // nothing more is written: the last lines were, or a write failed
  std::string held_;       // lines taken and not yet written
  double heldUntil_ = 0;   // when they go out if nothing follows them
  int out_ = -1;
  bool ownOut_ = false;  // out_ was opened for this program's writes alone
  termios saved_{};
  bool settingsChanged_ = false;
};

}  // namespace ponder
