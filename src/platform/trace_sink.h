#pragma once
// Where the reasons of each turn go, one record a line, when a trace is asked
// for: a file on the terminal's host, the page in the browser, a string in
// the tests.

#include <string_view>

namespace ponder {

class TraceSink {
 public:
  virtual ~TraceSink() = default;
  // One record, without its line end, handed over before this returns. A
  // sink that cannot take it keeps the failure for the host to tell; the
  // conversation goes on either way.
  virtual void writeRecord(std::string_view record) = 0;
};

}  // namespace ponder
