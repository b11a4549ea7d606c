#include "platform/printer.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <thread>

#include "platform/device_printer_port.h"
#include "platform/errors.h"
#include "platform/memory_platform.h"

namespace ponder {
namespace {

struct MemoryPrinter {
  MemoryPrinterPort* port;
  Printer printer;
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
  EXPECT_EQ(m.port->bytes(), "\r\n    " + std::string(76, 'r') + "\r\n\r\n");
}

TEST(Printer, CodesTakeNoColumnAndNumbersHaveTheirBlanks) {
  MemoryPrinter m;
  m.printer.printerCodes(
      "\x1b"
      "E");
  m.printer.printerText(std::string(80, 'x'));
  m.printer.printerText("NEG(N) = ");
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
  m.printer.printerText(std::string(100, 'z'));
  EXPECT_EQ(m.port->bytes(), "ab" + std::string(78, 'z') + "\r\n" + std::string(22, 'z'));
}

class DevicePrinterPortTest : public ::testing::Test {
 protected:
  std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("ponder-printer-" + std::to_string(::getpid()));
  void SetUp() override { std::filesystem::create_directories(dir); }
  void TearDown() override { std::filesystem::remove_all(dir); }
  static int errorOf(DevicePrinterPort& port, std::string_view bytes) {
    try {
      port.write(bytes);
    } catch (const RuntimeError& e) {
      return e.number();
    }
    return 0;
  }
};

TEST_F(DevicePrinterPortTest, FileIsCreatedOnFirstByteWithOwnerOnlyModeAndAppended) {
  auto path = dir / "listing.prn";
  {
    DevicePrinterPort port(path.string());
    EXPECT_FALSE(std::filesystem::exists(path));
    port.write("one\r\n");
  }
  struct stat info {};
  ASSERT_EQ(::stat(path.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  {
    DevicePrinterPort port(path.string());
    port.write("two\r\n");
  }
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_EQ(text.str(), "one\r\ntwo\r\n");
}

TEST_F(DevicePrinterPortTest, HostFailuresBecomeErrorNumbers) {
  DevicePrinterPort full("/dev/full");
  EXPECT_EQ(errorOf(full, "x"), kErrorOutOfPaper);
  DevicePrinterPort missing((dir / "no" / "such" / "dir").string());
  EXPECT_EQ(errorOf(missing, "x"), kErrorCannotOpen);
  EXPECT_NE(kErrorCannotOpen, kErrorDeviceIo);
}

TEST_F(DevicePrinterPortTest, DeviceThatAcceptsNothingForTenSecondsTimesOut) {
  auto fifo = dir / "stuck";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);  // open, but never read
  ASSERT_GE(reader, 0);
  int blockedCalls = 0;
  DevicePrinterPort port(fifo.string(), [&] { ++blockedCalls; });
  EXPECT_EQ(errorOf(port, std::string(1 << 20, 'x')), kErrorDeviceTimeout);
  EXPECT_GE(blockedCalls, 90);  // the caller could act on signals meanwhile
  ::close(reader);
}

TEST_F(DevicePrinterPortTest, SpoolerThatExitsGivesIoError) {
  DevicePrinterPort port("|exit 0");
  int error = 0;
  for (int i = 0; i < 250 && error == 0; ++i) {
    error = errorOf(port, "bytes\r\n");
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  EXPECT_EQ(error, kErrorDeviceIo);
}

TEST_F(DevicePrinterPortTest, SpoolerReceivesEveryByte) {
  auto out = dir / "spooled";
  {
    DevicePrinterPort port("|cat > '" + out.string() + "'");
    port.write("hello\r\n");
    port.write(std::string(100000, 'x'));
  }
  EXPECT_EQ(std::filesystem::file_size(out), 7u + 100000u);
}

}  // namespace
}  // namespace ponder
