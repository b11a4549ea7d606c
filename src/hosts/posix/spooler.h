#pragma once
// A spooler command's life: started through /bin/sh with the listing on its
// standard input, in a process group of its own, and reaped when it ends.

#include <sys/types.h>

#include <string>

namespace ponder {

struct Spooler {
  pid_t pid = -1;
  bool reaped = false;
  int status = 0;  // as waitpid gives it, once reaped
};

// Starts `command` with the read end of a new pipe as its standard input and
// its output and errors going nowhere. Returns the spooler and sets
// `input` to the pipe's write end, non-blocking. Throws RuntimeError 68 when
// it cannot be started.
Spooler startSpooler(const std::string& command, int& input);

// Reaps `spooler` if it ends before the monotonic clock reaches `deadline`;
// true when it has ended (now or before).
bool reapSpooler(Spooler& spooler, double deadline);

// How a reaped spooler ended, as "exited with status 1" or "was ended by signal ...".
std::string spoolerEndedText(int status);

// The shell's own statuses for a command it cannot find or cannot execute.
bool shellCouldNotRun(int status);

}  // namespace ponder
