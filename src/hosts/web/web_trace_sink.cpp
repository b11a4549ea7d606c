/*
 * Hands the page each record as a NUL-terminated copy, since a string_view need not end in one.
 */
#include "hosts/web/web_trace_sink.h"

#include <string>

#include "hosts/web/page_bridge.h"

namespace ponder {

void WebTraceSink::writeRecord(std::string_view record) {
  pageTrace(std::string(record).c_str());
}

}  // namespace ponder
