#pragma once
// The printer service: bytes to the listing device with 80-column lines and
// CR LF line ends. Where the bytes go is a PrinterPort.

#include <memory>
#include <string>
#include <string_view>

namespace ponder {

// A destination for printer bytes. write() hands the bytes over completely
// before it returns, or throws RuntimeError with the printer's error number.
class PrinterPort {
 public:
  virtual ~PrinterPort() = default;
  virtual void write(std::string_view bytes) = 0;
  // A new listing begins (the user asked for one): a destination that a
  // failure has closed may be opened again.
  virtual void newListing() {}
};

class Printer {
 public:
  static constexpr int kColumns = 80;

  explicit Printer(std::unique_ptr<PrinterPort> port) : port_(std::move(port)) {}

  // Printable text. An item of at most 80 characters that would pass column 80
  // is preceded by a line end; after the 80th character the line ends by itself.
  void printerText(std::string_view s);

  // Carriage return, line feed.
  void printerEndLine();

  // printerText of the number's display form: a blank (or "-"), the digits, a blank.
  void printerNumber(long number);

  // Control codes: sent as they are, they take no column.
  void printerCodes(std::string_view bytes);

  // Sends nothing; lets a destination closed by a failure open again.
  void newListing() { port_->newListing(); }

 private:
  std::unique_ptr<PrinterPort> port_;
  int column_ = 0;  // printable characters on the current line
};

}  // namespace ponder
