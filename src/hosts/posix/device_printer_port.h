#pragma once
// Printer bytes to a file, a device, or a spooler command's standard input.

#include <functional>
#include <string>
#include <vector>

#include "hosts/posix/listing_destination.h"
#include "hosts/posix/listing_report.h"
#include "hosts/posix/spooler.h"
#include "platform/printer.h"

namespace ponder {

// How long the port waits on a destination that takes nothing.
struct PortPatience {
  double stallSeconds = 10;  // a device that accepts nothing this long has stalled
  double finishSeconds = 2;  // at the end, spoolers have this long before they are left running
};

class DevicePrinterPort : public PrinterPort {
 public:
  // Nothing is opened until the first byte is written, so a run without a
  // listing creates no file. `whileBlocked` is called about every 100 ms while
  // the device accepts nothing, so the caller can act on signals. `report`
  // must outlive the port.
  DevicePrinterPort(ListingDestination destination, ListingReport& report,
                    std::function<void()> whileBlocked = {}, PortPatience patience = {});
  ~DevicePrinterPort() override;
  DevicePrinterPort(const DevicePrinterPort&) = delete;
  DevicePrinterPort& operator=(const DevicePrinterPort&) = delete;

  // Writes every byte through before returning. Errors: 57 for an I/O error or
  // a spooler that has gone away, 27 for a full disk or quota, 24 when the
  // device accepts nothing for the stall time, 68 when it cannot be opened
  // (also a spooler command that the shell cannot run). After a failure that
  // closed the destination every write fails with 57 until newListing().
  void write(std::string_view bytes) override;

  // A new listing begins: a destination closed by a failure may be opened again.
  void newListing() override { closed_ = false; }

  // Closes the destination. A spooler gets end of input and is waited for the
  // finishing time; one still running then is left to finish and reported.
  void close();

 private:
  void open();
  // Reaps the current spooler if it has ended (waiting up to `seconds`);
  // true when it has.
  bool spoolerEnded(double seconds = 0);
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
  PortPatience patience_;
  int fd_ = -1;
  bool closed_ = false;            // closed by a failure: stays closed until newListing
  bool createdEmpty_ = false;      // fd_ is a file this run made, and nothing is in it yet
  long written_ = 0;               // bytes handed to the current spooler
  std::vector<Spooler> spoolers_;  // the last one is current while fd_ is its pipe
};

}  // namespace ponder
