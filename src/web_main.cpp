// ponder in the browser: the options from the page's address, the
// conversation on the web platform, and "Talk again" after every ending.

#include <exception>
#include <string>
#include <string_view>

#include "conversation/cycle.h"
#include "conversation/options.h"
#include "hosts/web/page_bridge.h"
#include "hosts/web/web_platform.h"
#include "hosts/web/web_trace_sink.h"
#include "listing/html_renderer.h"

namespace {

bool addressOption(const char* name, std::string& value) {
  int length = pageOptionLength(name);
  if (length < 0) return false;
  std::string text(static_cast<std::size_t>(length) + 1, '\0');
  pageOptionCopy(name, text.data(), length + 1);
  text.resize(static_cast<std::size_t>(length));
  value = text;
  return true;
}

// The calibration the address asks for; false, with the page told why, when a
// value breaks the rules the terminal edition's options follow.
bool readAddress(ponder::CalibrationOptions& calibration) {
  std::string text;
  if (addressOption("seed", text)) {
    calibration.seed = ponder::seedFromText(text);
    if (!calibration.seed) {
      pageRefuse(("The address's seed must be " + std::string(ponder::kSeedRule) + ", not '" +
                  ponder::shownValue(text) + "'.")
                     .c_str());
      return false;
    }
  }
  if (addressOption("timebase", text)) {
    calibration.timeBase = ponder::timeBaseFromText(text);
    if (!calibration.timeBase) {
      pageRefuse(("The address's timebase must be " + std::string(ponder::kTimeBaseRule) +
                  ", not '" + ponder::shownValue(text) + "'.")
                     .c_str());
      return false;
    }
  }
  return true;
}

}  // namespace

int main() {
  ponder::CalibrationOptions calibration;
  if (!readAddress(calibration)) return 2;
  ponder::WebPlatform platform(
      [](std::string_view listing) { return ponder::listing::renderHtmlDocument(listing); });
  // The reasons of every answer go to the page, for its Why? view.
  ponder::WebTraceSink reasons;
  for (;;) {
    std::string message;
    try {
      ponder::Conversation conversation(platform, calibration, &reasons);
      conversation.run();
    } catch (const ponder::ProgramExit& exit) {
      message = exit.message();
    } catch (const std::exception& error) {
      message = error.what();
    }
    platform.awaitTalkAgain(message);
  }
}
