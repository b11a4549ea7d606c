#pragma once
// Printer bytes to a file, a device, or a spooler command's standard input.

#include <sys/types.h>

#include <functional>
#include <string>

#include "platform/printer.h"

namespace ponder {

class DevicePrinterPort : public PrinterPort {
 public:
  // `destination` is a path, or "|COMMAND" for a command run through /bin/sh
  // (the user's own command line). Nothing is opened until the first byte is
  // written, so a run without a listing creates no file. `whileBlocked` is
  // called about every 100 ms while the device accepts nothing, so the caller
  // can act on signals.
  explicit DevicePrinterPort(std::string destination, std::function<void()> whileBlocked = {});
  ~DevicePrinterPort() override;
  DevicePrinterPort(const DevicePrinterPort&) = delete;
  DevicePrinterPort& operator=(const DevicePrinterPort&) = delete;

  // Writes every byte through before returning. Errors: 57 for an I/O error or
  // a spooler that has gone away, 27 for a full disk or quota, 24 when the
  // device accepts nothing for 10 seconds, 68 when it cannot be opened.
  void write(std::string_view bytes) override;

  // Closes the destination; a spooler gets end of input and is waited for.
  void close();

 private:
  void open();
  bool spoolerGone();

  std::string destination_;
  std::function<void()> whileBlocked_;
  int fd_ = -1;
  pid_t spooler_ = -1;
};

}  // namespace ponder
