#pragma once
// The trace on the page: each record handed to the page as its turn ends,
// kept there for the Why? view, which reads it only when it is opened.

#include <string_view>

#include "platform/trace_sink.h"

namespace ponder {

class WebTraceSink final : public TraceSink {
 public:
  void writeRecord(std::string_view record) override;
};

}  // namespace ponder
