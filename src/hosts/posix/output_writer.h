#pragma once
// Writing to a terminal or pipe that may take its time, while the program
// still answers the signals that end it.

#include <functional>
#include <string_view>

#include "hosts/posix/signal_flags.h"

namespace ponder {

// Gone: the reader has gone (a closed pipe, a terminal hung up). Failed:
// another write error (a full disk, an I/O error), in `error`.
enum class Written { All, Gone, Failed, GaveUp };

// Writes `bytes` to `fd`, best non-blocking. While it takes nothing, the wait
// wakes for signals: `actOnSignals` runs first (it may throw to end the
// program), unless `leaving`, when the wait ends after two seconds or at an
// ending signal (GaveUp). After Gone or Failed nothing more can be shown;
// `error` is set to the write's errno.
Written writeOutput(int fd, std::string_view bytes, SignalFlags& signals, bool leaving,
                    const std::function<void()>& actOnSignals, int& error);

}  // namespace ponder
