#include "hosts/web/web_platform.h"

#include <emscripten.h>

#include <algorithm>
#include <cmath>
#include <exception>

#include "hosts/posix/local_clock.h"
#include "platform/cp437.h"
#include "platform/errors.h"
#include "platform/web_keys.h"

// The page's side of each call is an object the page hands to the module as
// Module.ponderPage (web/page.js).

// clang-format off
EM_JS(void, jsDraw, (const char* text, int row, int column, int hidden), {
  Module.ponderPage.draw(UTF8ToString(text), row, column, hidden !== 0);
});
EM_JS(void, jsTell, (const char* line), {
  Module.ponderPage.tell(UTF8ToString(line));
});
EM_JS(int, jsAppendListing, (const char* bytes, int length), {
  return Module.ponderPage.appendListing(HEAPU8.slice(bytes, bytes + length)) ? 0 : 1;
});
EM_JS(int, jsListingSize, (), {
  return Module.ponderPage.listingBytes().length;
});
EM_JS(void, jsListingCopy, (char* into, int length), {
  HEAPU8.set(Module.ponderPage.listingBytes().subarray(0, length), into);
});
EM_JS(void, jsShowDocument, (const char* html), {
  Module.ponderPage.showDocument(UTF8ToString(html));
});
EM_JS(int, jsTakeKey, (char* into, int size), {
  const key = Module.ponderPage.takeKey();
  if (key === null) return 0;
  stringToUTF8(key, into, size);
  return 1;
});
EM_JS(void, jsDiscardKeys, (), {
  Module.ponderPage.discardKeys();
});
// Whether the module has kept the page's main thread for more than a frame.
EM_JS(int, jsOverdue, (), {
  return Module.ponderPage.overdue() ? 1 : 0;
});
// Gives the page's main thread a turn (input, drawing, timers) and resumes.
EM_ASYNC_JS(void, jsYield, (), {
  await Module.ponderPage.yieldTurn();
});
EM_JS(void, jsDefineCommands, (int readListing, int talkAgain), {
  Module.ponderPage.defineCommands({ readListing: readListing, talkAgain: talkAgain });
});
EM_JS(int, jsTakeCommand, (), {
  return Module.ponderPage.takeCommand();
});
EM_JS(void, jsMessage, (const char* text), {
  Module.ponderPage.message(UTF8ToString(text));
});
EM_JS(void, jsEnded, (const char* message), {
  Module.ponderPage.ended(UTF8ToString(message));
});
EM_JS(void, jsOfferReading, (int offered), {
  Module.ponderPage.offerReading(offered !== 0);
});
EM_JS(void, jsRestarted, (), {
  Module.ponderPage.restarted();
});
// Resolves when a key (when `forKeys`) or a page command is queued, or after
// `milliseconds` (never, when negative).
EM_ASYNC_JS(void, jsWait, (double milliseconds, int forKeys), {
  await Module.ponderPage.wait(milliseconds, forKeys !== 0);
});
// clang-format on

namespace ponder {
namespace {

// Page commands; the page takes their numbers from here (jsDefineCommands).
constexpr int kNoCommand = 0;
constexpr int kReadListing = 1;
constexpr int kTalkAgain = 2;

}  // namespace

void WebPrinterPort::write(std::string_view bytes) {
  if (jsAppendListing(bytes.data(), static_cast<int>(bytes.size())) != 0)
    throw RuntimeError(kErrorOutOfPaper, "the browser's storage is full or refused");
}

WebPlatform::WebPlatform(ListingRenderer renderListing)
    : printer_(std::make_unique<WebPrinterPort>()), renderListing_(std::move(renderListing)) {
  jsDefineCommands(kReadListing, kTalkAgain);
  jsOfferReading(renderListing_ ? 1 : 0);
}

void WebPlatform::present(bool waitingForKey) {
  std::string text;  // the rows in code page 437, one after another
  for (int row = 1; row <= Screen::kRows; ++row) text += screen_.rowText(row);
  if (text != drawnText_ || screen_.cursorRow() != drawnRow_ ||
      screen_.cursorColumn() != drawnColumn_ || screen_.cursorHidden() != drawnHidden_) {
    std::string lines;
    for (int row = 0; row < Screen::kRows; ++row) {
      if (row > 0) lines += '\n';
      lines += cp437ToUtf8(std::string_view(text).substr(
          static_cast<std::size_t>(row * Screen::kColumns), Screen::kColumns));
    }
    jsDraw(lines.c_str(), screen_.cursorRow(), screen_.cursorColumn(), screen_.cursorHidden());
    drawnText_ = std::move(text);
    drawnRow_ = screen_.cursorRow();
    drawnColumn_ = screen_.cursorColumn();
    drawnHidden_ = screen_.cursorHidden();
  }
  tell(narrator_.look(screen_, waitingForKey));
}

void WebPlatform::tell(const std::vector<std::string>& lines) {
  for (const std::string& line : lines) jsTell(cp437ToUtf8(line).c_str());
}

std::string WebPlatform::takeKey() {
  // Keys typed ahead (a long paste) are taken a frame's work at a time.
  if (jsOverdue() != 0) jsYield();
  char name[64];
  while (jsTakeKey(name, sizeof name) != 0)
    if (std::string key = pcKeyFromDomKey(name); !key.empty()) return key;
  return {};
}

void WebPlatform::serveCommands() {
  for (int command = jsTakeCommand(); command != kNoCommand; command = jsTakeCommand()) {
    if (command == kTalkAgain) {
      talkAgain_ = true;
    } else if (command == kReadListing && renderListing_) {
      std::string bytes(static_cast<std::size_t>(jsListingSize()), '\0');
      jsListingCopy(bytes.data(), static_cast<int>(bytes.size()));
      try {
        jsShowDocument(renderListing_(bytes).c_str());
      } catch (const std::exception& error) {
        jsMessage((std::string("The listing cannot be shown: ") + error.what()).c_str());
      }
    }
  }
}

void WebPlatform::startWait(double, bool forKey) {
  present(forKey);
}

std::string WebPlatform::readyKey(bool forKey) {
  serveCommands();
  return forKey ? takeKey() : std::string();
}

void WebPlatform::block(double wake, bool forKey) {
  jsWait(std::isfinite(wake) ? std::max(0.0, wake - now()) * 1000.0 : -1.0, forKey);
}

void WebPlatform::discardTypedKeys() {
  jsDiscardKeys();
}

double WebPlatform::now() {
  return emscripten_get_now() / 1000.0;
}

void WebPlatform::awaitTalkAgain(const std::string& message) {
  present(false);
  tell(narrator_.finish(screen_));
  jsEnded(message.c_str());
  talkAgain_ = false;
  for (;;) {
    serveCommands();
    if (talkAgain_) break;
    jsWait(-1.0, false);
  }
  jsRestarted();
}

}  // namespace ponder
