#pragma once
// A whole conversation typed through the in-memory platform with a fixed seed,
// time base and clock.

#include <functional>
#include <string>
#include <vector>

#include "conversation/cycle.h"
#include "hosts/memory/memory_platform.h"

namespace ponder {

// The in-memory platform that also lets a test look at the screen at every
// pause, where lines shown with no key wait after them (the goodbye) stand.
class PausingPlatform : public MemoryPlatform {
 public:
  void onPause(std::function<void(const Screen&)> observer) {
    pauseObserver_ = std::move(observer);
  }

 protected:
  void block(double wake, bool forKey) override {
    if (!forKey && pauseObserver_) pauseObserver_(screen());
    MemoryPlatform::block(wake, forKey);
  }

 private:
  std::function<void(const Screen&)> pauseObserver_;
};

struct ConversationRun {
  PausingPlatform platform;
  CalibrationOptions options{1u, 1.0};
  std::vector<std::string> screens;  // the screen each time a new key is awaited
  int exitStatus = 0;

  ConversationRun() {
    platform.onWait([this](MemoryPlatform& p) { screens.push_back(screenText(p.screen())); });
  }

  static std::string screenText(const Screen& screen) {
    std::string text;
    for (int row = 1; row <= Screen::kScrollRows; ++row) text += screen.rowTrimmed(row) + "\n";
    return text;
  }

  void type(std::initializer_list<std::string_view> lines) {
    for (std::string_view line : lines) platform.typeLine(line);
  }

  // Runs to the end; returns the exit status (0 after close-down).
  int run() {
    try {
      Conversation conversation(platform, options);
      conversation.run();
      exitStatus = 0;
    } catch (const ProgramExit& exit) {
      exitStatus = exit.status();
    }
    return exitStatus;
  }

  const std::string& listing() { return platform.printerPort().bytes(); }
  std::string row(int r) { return platform.screen().rowTrimmed(r); }
  bool everShown(std::string_view text) const {
    for (const auto& screen : screens)
      if (screen.find(text) != std::string::npos) return true;
    return false;
  }
};

// Listing bytes of one reply and one response, diagnostics off.
inline std::string listedReply(std::string_view reply) {
  return "\x1b"
         "F\r\n    " +
         std::string(reply) + "\r\n";
}
inline std::string listedResponse(std::string_view response) {
  return "\x1b"
         "E\r\n    " +
         std::string(response) + "\r\n";
}
inline const std::string kStartListing = std::string("\x18\x1b<\x1b@\x1bN\x09\r\n");
inline const std::string kEndListing = std::string("\x0c\x1b@\r\n");

}  // namespace ponder
