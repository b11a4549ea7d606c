#pragma once
// Printer bytes to a file, a device, or a spooler command's standard input.

#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/printer.h"

namespace ponder {

// Where the listing goes.
struct ListingDestination {
  std::string path;  // a file or device path, or "|COMMAND" for a command run through /bin/sh
  // The user named it (--printer): a symbolic link is followed. The default
  // listing in the working directory never follows one, since anyone who can
  // write there could plant it.
  bool chosen = false;
};

// How the listing fared in this run, filled in by the port and said on
// standard error once the terminal is restored.
struct ListingReport {
  std::string destination;  // as given
  bool command = false;     // a spooler command
  bool regularFile = false;
  bool received = false;    // the destination took bytes in this run
  std::string stopped;      // what failed when the listing stopped without a question
  std::string openFailure;  // why the destination could not be opened, when it could not
  std::string leftRunning;  // spoolers still running when the program ended
};

// The lines for standard error at the end of the run, each without "ponder: ".
std::vector<std::string> listingExitLines(const ListingReport& report);

// Writes those lines to standard error, each as "ponder: ..." with its line
// end. Waits at most `seconds` for a standard error that takes nothing (a
// terminal that has stopped reading), and then says nothing.
void sayListingExitLines(const ListingReport& report, double seconds);

class DevicePrinterPort : public PrinterPort {
 public:
  // Nothing is opened until the first byte is written, so a run without a
  // listing creates no file. `whileBlocked` is called about every 100 ms while
  // the device accepts nothing, so the caller can act on signals. `report`
  // must outlive the port.
  DevicePrinterPort(ListingDestination destination, ListingReport& report,
                    std::function<void()> whileBlocked = {});
  ~DevicePrinterPort() override;
  DevicePrinterPort(const DevicePrinterPort&) = delete;
  DevicePrinterPort& operator=(const DevicePrinterPort&) = delete;

  // Writes every byte through before returning. Errors: 57 for an I/O error or
  // a spooler that has gone away, 27 for a full disk or quota, 24 when the
  // device accepts nothing for 10 seconds, 68 when it cannot be opened (also a
  // spooler command that the shell cannot run). After a failure that closed
  // the destination every write fails with 57 until newListing().
  void write(std::string_view bytes) override;

  // A new listing begins: a destination closed by a failure may be opened again.
  void newListing() override { closed_ = false; }

  // Closes the destination. A spooler gets end of input and is waited for a
  // few seconds; one still running then is left to finish and reported.
  void close();

 private:
  struct Spooler {
    pid_t pid;
    bool reaped = false;
    int status = 0;
  };

  void open();
  void openSpooler();
  void openPath();
  // Reaps the current spooler if it has ended (waiting up to `seconds`);
  // true when it has.
  bool spoolerEnded(double seconds = 0);
  // Reaps `spooler` if it ends before the clock reaches `deadline`.
  static bool reap(Spooler& spooler, double deadline);
  // The spooler's command in quotes, for messages.
  std::string spoolerName() const;
  // Bytes the current spooler has taken from its pipe.
  long spoolerConsumed() const;
  [[noreturn]] void fail(int number, const std::string& what);
  [[noreturn]] void spoolerGone();
  void closeInput();

  ListingDestination destination_;
  ListingReport& report_;
  std::function<void()> whileBlocked_;
  int fd_ = -1;
  bool closed_ = false;            // closed by a failure: stays closed until newListing
  long written_ = 0;               // bytes handed to the current spooler
  std::vector<Spooler> spoolers_;  // the last one is current while fd_ is its pipe
};

}  // namespace ponder
