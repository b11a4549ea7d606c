/*
 * Checks the exact bytes a Printer sends to its port, above all where it ends a line by itself at
 * column 80. Each test prints through a MemoryPrinter and compares what its port has collected.
 */
#include "platform/printer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "hosts/memory/memory_platform.h"

namespace ponder {
namespace {

struct MemoryPrinter {
  MemoryPrinterPort* port;
  Printer printer;
  // make() runs while printer is being built and sets port, which then points at the object the
  // Printer owns.
  MemoryPrinter() : printer(make()) {}
  std::unique_ptr<PrinterPort> make() {
    auto p = std::make_unique<MemoryPrinterPort>();
    port = p.get();
    return p;
  }
};

TEST(Printer, ColumnRule) {
  MemoryPrinter m;
  m.printer.printerText(std::string(78, 'a'));
  m.printer.printerText("bcd");  // would pass column 80: a line end first
  EXPECT_EQ(m.port->bytes(), std::string(78, 'a') + "\r\nbcd");
  m.port->clearBytes();
  m.printer.printerEndLine();
  m.printer.printerText("    ");
  m.printer.printerText(std::string(76, 'r'));  // fills the line exactly: it ends by itself
  m.printer.printerEndLine();
  // 4 + 76 fills the 80 columns, so the explicit line end after the automatic one leaves an empty
  // line.
  EXPECT_EQ(m.port->bytes(), "\r\n    " + std::string(76, 'r') + "\r\n\r\n");
}

TEST(Printer, CodesTakeNoColumnAndNumbersHaveTheirBlanks) {
  MemoryPrinter m;
  m.printer.printerCodes(
      "\x1b"
      "E");
  m.printer.printerText(std::string(80, 'x'));
  m.printer.printerText("NEG(N) = ");
  // A number has a blank or a minus in front and a blank behind: " 12 ", then "-3 ".
  m.printer.printerNumber(12);
  m.printer.printerNumber(-3);
  EXPECT_EQ(m.port->bytes(),
            "\x1b"
            "E" +
                std::string(80, 'x') + "\r\nNEG(N) =  12 -3 ");
}

TEST(Printer, LongItemWrapsAtEightyColumns) {
  MemoryPrinter m;
  m.printer.printerText("ab");
  // Too long for any line, so it starts where it stands: 78 after "ab", then 22.
  m.printer.printerText(std::string(100, 'z'));
  EXPECT_EQ(m.port->bytes(), "ab" + std::string(78, 'z') + "\r\n" + std::string(22, 'z'));
}

}  // namespace
}  // namespace ponder
