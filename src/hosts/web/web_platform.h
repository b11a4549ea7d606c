#pragma once
// The browser: the screen model drawn as a grid of text cells in the page,
// keys from the page's key events, the listing kept in the browser's own
// storage, the browser's clock. Every wait suspends the module until a key, a
// page command or the deadline's timer resumes it, so the page's main thread
// is idle meanwhile. Built only by the web edition (emscripten); the page's
// script answers its calls (web/bridge.json declares them).

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "hosts/clock/local_clock.h"
#include "platform/log_narrator.h"
#include "platform/waiting_platform.h"

namespace ponder {

// What the stored listing has come to in this page's conversation.
struct WebListing {
  bool claimed = false;     // this page holds the stored listing until the conversation ends
  std::string openFailure;  // why it could not be had, when it could not
};

// Printer bytes appended to the browser's storage line by line, kept across
// reloads. Storage that is full or refused is a full disk (error 27). The
// storage is one for all the site's pages: the first write claims it for
// this page's conversation, and a claim that another page holds refuses the
// listing as a file that another ponder has locked is refused (error 68).
class WebPrinterPort : public PrinterPort {
 public:
  explicit WebPrinterPort(WebListing& listing) : listing_(listing) {}
  void write(std::string_view bytes) override;

 private:
  WebListing& listing_;
};

class WebPlatform : public LocalClockPlatform {
 public:
  // Renders the stored listing bytes as one HTML document for reading.
  using ListingRenderer = std::function<std::string(std::string_view listing)>;

  explicit WebPlatform(ListingRenderer renderListing = {});

  Screen& screen() override { return screen_; }
  Printer& printer() override { return printer_; }
  void discardTypedKeys() override;
  double now() override;

  // After the conversation: draws the last screen, tells its last lines, shows
  // `message` (if any) and why the listing could not be had, gives the
  // listing up to other pages, shows the "Talk again" button and waits,
  // serving "Read listing" meanwhile, until the button is pressed.
  void awaitTalkAgain(const std::string& message);

 protected:
  void startWait(double deadline, bool forKey) override;
  std::string readyKey(bool forKey) override;
  void block(double wake, bool forKey) override;

 private:
  // The next key the program has a code for, or "" when none is queued.
  std::string takeKey();
  // Acts on the page commands that have come, such as "Read listing".
  void serveCommands();
  void present(bool waitingForKey);
  void tell(const std::vector<ToldLine>& lines);

  Screen screen_;
  WebListing listing_;
  Printer printer_;
  ListingRenderer renderListing_;
  LogNarrator narrator_;
  std::string drawnText_;  // the rows last drawn, in code page 437
  int drawnRow_ = 0, drawnColumn_ = 0;
  bool drawnHidden_ = false;
  std::string shownEntry_;  // what the page's reply field was last given, in code page 437
  bool shownWaiting_ = false;
  bool talkAgain_ = false;
};

}  // namespace ponder
