// Launch time and memory of whole conversations.
//  - the time from launch to the greeting, the real program in a pseudo-terminal
//    with --time-base 1 (target under 50 ms);
//  - peak resident memory over a 10,000-reply conversation typed through the
//    in-memory platform (target under 8 MB, no growth from the first thousand
//    replies to the last).

#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "conversation/cycle.h"
#include "platform/memory_platform.h"

namespace {

using Clock = std::chrono::steady_clock;

double launchToGreetingMs(const char* binary) {
  winsize size{};
  size.ws_row = 24;
  size.ws_col = 80;
  int master = -1;
  auto start = Clock::now();
  pid_t pid = forkpty(&master, nullptr, nullptr, &size);
  if (pid == 0) {
    setenv("TERM", "xterm", 1);
    execl(binary, binary, "--time-base", "1", "--seed", "1", "--printer", "/dev/null", nullptr);
    _exit(127);
  }
  std::string seen;
  double ms = -1;
  while (std::chrono::duration<double>(Clock::now() - start).count() < 5) {
    pollfd p{master, POLLIN, 0};
    if (poll(&p, 1, 100) <= 0) continue;
    char buffer[4096];
    ssize_t n = read(master, buffer, sizeof buffer);
    if (n <= 0) break;
    seen.append(buffer, static_cast<std::size_t>(n));
    if (seen.find("Hello!") != std::string::npos) {
      ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
      break;
    }
  }
  kill(pid, SIGTERM);
  waitpid(pid, nullptr, 0);
  close(master);
  return ms;
}

long residentKb() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  statm >> pages >> resident;
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

const char* const kReplies[] = {
    "I feel like a fierce dream",
    "It was terrible!",
    "Maybe tomorrow?",
    "I am happy.",
    "nothing",
    "my mother never listens to me",
    "hello",
    "You are a machine",
    "Sooo true",
    "I can't and I won't",
    "What will become of us in the end of all this?",
    "Well...",
    "the garden was lovely and bright",
    "I don't know",
    "It is not so",
    "",
};

}  // namespace

int main(int argc, char** argv) {
  const char* binary = argc > 1 ? argv[1] : "build/ponder";
  std::vector<double> launches;
  for (int i = 0; i < 5; ++i) launches.push_back(launchToGreetingMs(binary));
  std::sort(launches.begin(), launches.end());
  std::printf("launch to greeting (--time-base 1): median %.1f ms, best %.1f ms (target < 50 ms)\n",
              launches[2], launches[0]);

  constexpr int kReplyCount = 10000;
  ponder::MemoryPlatform platform;
  int typed = 0;
  long afterFirstThousand = 0;
  long atLastReply = 0;
  platform.onWait([&](ponder::MemoryPlatform& p) {
    if (p.pendingKeys() > 0) return;
    if (typed == 1000) afterFirstThousand = residentKb();
    if (typed == 0) {
      p.typeLine("n");         // no listing
    } else if (typed == 14) {  // the opening reply, then twelve counted ones
      p.typeLine("yes");       // go on at the continue prompt
    } else if (typed > kReplyCount) {
      atLastReply = residentKb();
      p.typeLine("bye");
    } else {
      p.typeLine(kReplies[typed % (sizeof kReplies / sizeof kReplies[0])]);
    }
    ++typed;
  });
  auto start = Clock::now();
  ponder::Conversation conversation(platform, {1u, 1.0});
  conversation.run();
  double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  std::printf("%d replies in %.2f s (%.1f us per reply)\n", kReplyCount, seconds,
              seconds * 1e6 / kReplyCount);
  std::printf("peak resident memory: %.2f MB (target < 8 MB)\n", usage.ru_maxrss / 1024.0);
  std::printf("resident after 1000 replies: %ld kB, after %d: %ld kB (growth %ld kB)\n",
              afterFirstThousand, kReplyCount, atLastReply, atLastReply - afterFirstThousand);
  return 0;
}
