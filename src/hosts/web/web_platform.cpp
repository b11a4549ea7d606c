/*
 * Connects the program's waits, keys and printing to the page through the bridge calls. During a
 * wait, startWait draws the screen and tells new lines, readyKey serves page commands before it
 * takes a key, and block suspends until the page or the time limit ends it. The printer port and
 * the platform share one listing record: the port marks the claim or the failure in it, and
 * awaitTalkAgain reports that failure and resets the record for the next conversation.
 */
#include "hosts/web/web_platform.h"

#include <emscripten.h>

#include <algorithm>
#include <cmath>
#include <exception>

#include "hosts/clock/local_clock.h"
#include "hosts/web/page_bridge.h"
#include "platform/cp437.h"
#include "platform/errors.h"
#include "hosts/web/web_keys.h"

namespace ponder {
namespace {

// Page commands; the page takes their numbers from here (pageDefineCommands).
constexpr int kNoCommand = 0;
constexpr int kReadListing = 1;
constexpr int kTalkAgain = 2;

}  // namespace

void WebPrinterPort::write(std::string_view bytes) {
  // A refused claim leaves `claimed` false, so the next write asks again; once granted, later
  // writes go straight to the append.
  if (!listing_.claimed) {
    if (pageClaimListing() != 0) {
      listing_.openFailure = "another ponder page is using the listing";
      pageMessage(
          "The listing could not be opened: another ponder page is using the listing. It is free "
          "again once the conversation there ends or that page is closed; then type \"print on\".");
      throw RuntimeError(kErrorCannotOpen, listing_.openFailure);
    }
    listing_.claimed = true;
    listing_.openFailure.clear();
  }
  if (pageAppendListing(bytes.data(), static_cast<int>(bytes.size())) != 0)
    throw RuntimeError(kErrorOutOfPaper, "the browser's storage is full or refused");
}

// The port keeps a reference to `listing_`, which must stay declared before `printer_` so that it
// is built first and destroyed last.
WebPlatform::WebPlatform(ListingRenderer renderListing)
    : printer_(std::make_unique<WebPrinterPort>(listing_)),
      renderListing_(std::move(renderListing)) {
  pageDefineCommands(kReadListing, kTalkAgain);
  pageOfferReading(renderListing_ ? 1 : 0);
}

void WebPlatform::present(bool waitingForKey) {
  std::string text;  // the rows in code page 437, one after another
  for (int row = 1; row <= Screen::kRows; ++row) text += screen_.rowText(row);
  if (text != drawnText_ || screen_.cursorRow() != drawnRow_ ||
      screen_.cursorColumn() != drawnColumn_ || screen_.cursorHidden() != drawnHidden_) {
    std::string lines;
    for (int row = 0; row < Screen::kRows; ++row) {
      if (row > 0) lines += '\n';
      // Rows are cut out before the conversion, while one cell is still one byte: row index 2
      // starts at byte 160. In UTF-8 a cell can take several bytes and that offset would be wrong.
      lines += cp437ToUtf8(std::string_view(text).substr(
          static_cast<std::size_t>(row * Screen::kColumns), Screen::kColumns));
    }
    pageDraw(lines.c_str(), screen_.cursorRow(), screen_.cursorColumn(), screen_.cursorHidden());
    drawnText_ = std::move(text);
    drawnRow_ = screen_.cursorRow();
    drawnColumn_ = screen_.cursorColumn();
    drawnHidden_ = screen_.cursorHidden();
  }
  // The narrator looks at the screen even when nothing was redrawn, since `waitingForKey` may have
  // changed alone.
  std::vector<ToldLine> lines = narrator_.look(screen_, waitingForKey);
  tell(lines);
  // The page mirrors what is typed in its reply field, and knows a burst of
  // lines complete once the program waits for a key.
  const std::string& entry = narrator_.entry();
  if (!lines.empty() || entry != shownEntry_ || waitingForKey != shownWaiting_) {
    pageEntry(cp437ToUtf8(entry).c_str(), waitingForKey ? 1 : 0);
    shownEntry_ = entry;
    shownWaiting_ = waitingForKey;
  }
}

void WebPlatform::tell(const std::vector<ToldLine>& lines) {
  for (const ToldLine& line : lines) pageTell(cp437ToUtf8(line.text).c_str(), line.typed ? 1 : 0);
}

std::string WebPlatform::takeKey() {
  // Keys typed ahead (a long paste) are taken a frame's work at a time.
  if (pageOverdue() != 0) pageYield();
  char name[64];
  // A key without a code is dropped and the next one tried, so "" means the queue is empty.
  while (pageTakeKey(name, sizeof name) != 0)
    if (std::string key = pcKeyFromDomKey(name); !key.empty()) return key;
  return {};
}

void WebPlatform::serveCommands() {
  for (int command = pageTakeCommand(); command != kNoCommand; command = pageTakeCommand()) {
    if (command == kTalkAgain) {
      talkAgain_ = true;
    } else if (command == kReadListing && renderListing_) {
      std::string bytes(static_cast<std::size_t>(pageListingSize()), '\0');
      pageListingCopy(bytes.data(), static_cast<int>(bytes.size()));
      // A renderer that throws costs only this reading: the message is shown and the loop goes on
      // to the next command.
      try {
        pageShowDocument(renderListing_(bytes).c_str());
      } catch (const std::exception& error) {
        pageMessage((std::string("The listing cannot be shown: ") + error.what()).c_str());
      }
    }
  }
}

void WebPlatform::startWait(double, bool forKey) {
  present(forKey);
}

std::string WebPlatform::readyKey(bool forKey) {
  serveCommands();
  // When the wait is not for a key, typed keys stay queued for a later one.
  return forKey ? takeKey() : std::string();
}

void WebPlatform::block(double wake, bool forKey) {
  // `wake` is a time on the now() clock in seconds, the page takes a span in milliseconds: 12.5 at
  // 12.0 gives 500, a time already past gives 0, and an infinite one gives -1, no limit.
  pageWait(std::isfinite(wake) ? std::max(0.0, wake - now()) * 1000.0 : -1.0, forKey);
}

void WebPlatform::discardTypedKeys() {
  pageDiscardKeys();
}

double WebPlatform::now() {
  return emscripten_get_now() / 1000.0;
}

void WebPlatform::awaitTalkAgain(const std::string& message) {
  present(false);
  tell(narrator_.finish(screen_));
  std::string said = message;
  if (!listing_.openFailure.empty())
    said += std::string(said.empty() ? "" : "; ") +
            "the listing could not be opened: " + listing_.openFailure;
  pageEnded(said.c_str());
  // Must come after `openFailure` has been copied into `said`. The record is reset in place, so
  // the port's reference stays good and its next write claims the listing anew.
  listing_ = {};
  // Drops a request served during the conversation, which would otherwise end this wait at once.
  talkAgain_ = false;
  for (;;) {
    serveCommands();
    if (talkAgain_) break;
    pageWait(-1.0, false);
  }
  pageRestarted();
}

}  // namespace ponder
