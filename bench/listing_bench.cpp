// The listing reader against its targets: text rendering of a 50 MB listing
// at a third of cat's throughput or better, resident memory flat and under
// 8 MB from 1 MB to 50 MB of listing, at least 200 PDF pages a second, and
// the start-up and memory of a short text rendering within 1.2 times those of
// `ponder --version`. Runs the real programs, as a user would.

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "bench_report.h"
#include "listing/reader.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// Writes a listing of about `bytes` bytes as ponder prints it: conversations
// of 300 turns, each between its start and end codes, diagnostics on at times.
void writeListing(const std::string& path, std::size_t bytes) {
  const char* replies[] = {
      "I have been thinking about my work lately",
      "It never seems to end, there is always more to do than anyone could do",
      "Maybe",
      "My sister used to listen when we were younger, and I miss that now",
  };
  const char* responses[] = {
      "How is this a concern for you?",
      "What does this hold for you?",
      "There is no 'You' here.  Perhaps on the other end of the log?",
      "Hmmm.",
  };
  std::string out;
  std::ofstream file(path, std::ios::binary);
  std::size_t written = 0;
  for (int conversation = 0; written < bytes; ++conversation) {
    out =
        "\x18\x1b<\x1b@\x1bN\x09\r\n\x1b"
        "E\r\n    And what's on your mind today?\r\n";
    for (int turn = 0; turn < 300; ++turn) {
      out +=
          "\x1b"
          "F\r\n    ";
      out += replies[turn % 4];
      out += "\r\n";
      if (turn % 7 == 3) out += std::string(43, ' ') + "NEG NEG-EGO-\r\n";
      out +=
          "\x1b"
          "E\r\n    ";
      out += responses[(turn / 4 + turn) % 4];
      out += "\r\n";
    }
    out +=
        "\x1b"
        "E    Date  12-22-2026   09:30 am\r\n\x0c\x1b@\r\n";
    file << out;
    written += out.size();
  }
}

struct Result {
  double seconds = 0;
  long maxResidentKb = 0;
};

// Where a program's output goes: /dev/null, or a pipe that this harness
// drains as a pager or a terminal would.
enum class Sink { kDevNull, kPipe };

// Runs `args` with its output to `sink`; the best wall time of `runs`.
Result run(const std::vector<std::string>& args, int runs, Sink sink = Sink::kDevNull);

// The peak memory of `args`, in KB, through the small spawner peak_memory
// (bench/baseline): the best of three runs.
long peakMemoryKb(const std::vector<std::string>& args) {
  std::string command = PEAK_MEMORY;
  for (const auto& a : args) {
    command += " '";
    command += a;
    command += "'";
  }
  long best = 0;
  for (int i = 0; i < 3; ++i) {
    std::FILE* out = popen(command.c_str(), "r");
    long kb = 0;
    if (!out || std::fscanf(out, "%ld", &kb) != 1 || pclose(out) != 0) {
      std::fprintf(stderr, "%s failed\n", command.c_str());
      std::exit(1);
    }
    best = best == 0 ? kb : std::min(best, kb);
  }
  return best;
}

Result run(const std::vector<std::string>& args, int runs, Sink sink) {
  Result best{1e9, 0};
  std::vector<char> drain(1 << 20);
  for (int i = 0; i < runs; ++i) {
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    int pipeFds[2] = {-1, -1};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (sink == Sink::kPipe) {
      if (pipe(pipeFds) != 0) {
        std::perror("pipe");
        std::exit(1);
      }
      posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
      posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
      posix_spawn_file_actions_addclose(&actions, pipeFds[1]);
    } else {
      posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    }
    pid_t pid = 0;
    auto start = Clock::now();
    if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
      std::perror(argv[0]);
      std::exit(1);
    }
    if (sink == Sink::kPipe) {
      close(pipeFds[1]);
      while (read(pipeFds[0], drain.data(), drain.size()) > 0) {
      }
      close(pipeFds[0]);
    }
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    posix_spawn_file_actions_destroy(&actions);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      std::fprintf(stderr, "%s failed\n", argv[0]);
      std::exit(1);
    }
    best.seconds = std::min(best.seconds, seconds);
    best.maxResidentKb = std::max(best.maxResidentKb, usage.ru_maxrss);
  }
  return best;
}

int pagesOf(const std::string& path) {
  struct Counter : ponder::listing::PageSink {
    void page(const ponder::listing::Page&) override { ++pages; }
    int pages = 0;
  } counter;
  ponder::listing::Reader reader(counter);
  std::ifstream in(path, std::ios::binary);
  std::vector<char> chunk(1 << 16);
  while (in.read(chunk.data(), static_cast<std::streamsize>(chunk.size())) || in.gcount() > 0)
    reader.feed(std::string_view(chunk.data(), static_cast<std::size_t>(in.gcount())));
  reader.finish();
  return counter.pages;
}

// The median wall time of `args` and of `baseline` over `rounds` runs of each
// in turn, so that a busy machine slows both alike, and their peak memory.
std::pair<Result, Result> sideBySide(const std::vector<std::string>& args,
                                     const std::vector<std::string>& baseline, int rounds) {
  std::vector<double> times[2];
  for (int round = 0; round < rounds; ++round) {
    for (int which = 0; which < 2; ++which) {
      Result r = run(which == 0 ? args : baseline, 1);
      times[which].push_back(r.seconds);
    }
  }
  return {Result{ponder::bench::median(times[0]), peakMemoryKb(args)},
          Result{ponder::bench::median(times[1]), peakMemoryKb(baseline)}};
}

}  // namespace

int main() {
  const std::string program = PONDER_LISTING_BINARY;
  std::string dir = (std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp");
  dir += "/listing_bench.XXXXXX";
  if (!mkdtemp(dir.data())) {
    std::perror("mkdtemp");
    return 1;
  }
  const std::string small = dir + "/1mb.prn", large = dir + "/50mb.prn", pages = dir + "/pdf.prn";
  constexpr double kMegabyte = 1024.0 * 1024.0;
  writeListing(small, 1 << 20);
  writeListing(large, 50 << 20);
  writeListing(pages, 2 << 20);
  std::ifstream sizeOf(large, std::ios::binary | std::ios::ate);
  const double largeBytes = static_cast<double>(sizeOf.tellg());

  // Warm the page cache, then the best of seven runs each, into a pipe that
  // is read as a pager reads it, and for comparison into /dev/null.
  // The runs take turns, so that a busy machine slows both alike.
  run({"cat", large}, 1);
  Result cat, text, catNull, textNull;
  cat.seconds = text.seconds = catNull.seconds = textNull.seconds = 1e9;
  auto keepBest = [](Result& best, const Result& r) {
    best.seconds = std::min(best.seconds, r.seconds);
    best.maxResidentKb = std::max(best.maxResidentKb, r.maxResidentKb);
  };
  for (int i = 0; i < 7; ++i) {
    keepBest(cat, run({"cat", large}, 1, Sink::kPipe));
    keepBest(text, run({program, large}, 1, Sink::kPipe));
    keepBest(catNull, run({"cat", large}, 1));
    keepBest(textNull, run({program, large}, 1));
  }
  Result textSmall = run({program, small}, 3);
  text.maxResidentKb = peakMemoryKb({program, large});
  textSmall.maxResidentKb = peakMemoryKb({program, small});
  const double megabytes = largeBytes / kMegabyte;
  const double catRate = megabytes / cat.seconds, textRate = megabytes / text.seconds;
  std::printf("into a pipe:     cat %.0f MB/s, ponder-listing %.0f MB/s (%.0f MB in %.3f s)\n",
              catRate, textRate, megabytes, text.seconds);
  std::printf("into /dev/null:  cat %.0f MB/s, ponder-listing %.0f MB/s, ratio %.2f\n",
              megabytes / catNull.seconds, megabytes / textNull.seconds,
              catNull.seconds / textNull.seconds);
  std::printf("resident: %ld KB for 50 MB, %ld KB for 1 MB\n", text.maxResidentKb,
              textSmall.maxResidentKb);

  const int pdfPages = pagesOf(pages);
  Result pdf = run({program, "--pdf", "-o", "/dev/null", pages}, 3);
  pdf.maxResidentKb = peakMemoryKb({program, "--pdf", "-o", "/dev/null", pages});
  const double pagesPerSecond = pdfPages / pdf.seconds;
  std::printf("pdf:   %d pages in %.3f s, %.0f pages/s, %ld KB resident\n", pdfPages, pdf.seconds,
              pagesPerSecond, pdf.maxResidentKb);

  // The same listing as text, for the PDF's baseline.
  Result pagesText = run({program, pages}, 3);
  const double textPagesPerSecond = pdfPages / pagesText.seconds;

  using ponder::bench::figure;
  using ponder::bench::printBenchLine;
  using ponder::bench::verdict;
  const double ratio = textRate / catRate;
  printBenchLine("listing text rendering, 50 MB into a pipe", figure(textRate, "MB/s"),
                 "cat of the same file", figure(catRate, "MB/s"), ratio, ">= 0.33 of cat",
                 verdict(ratio >= 1.0 / 3));
  // Into /dev/null cat only reads the file, so this one is for comparison:
  // the target is on the pipe, where a reader takes the text.
  const double nullRatio = catNull.seconds / textNull.seconds;
  printBenchLine("listing text rendering, 50 MB into /dev/null",
                 figure(megabytes / textNull.seconds, "MB/s"), "cat of the same file",
                 figure(megabytes / catNull.seconds, "MB/s"), nullRatio, "for comparison", "-");
  const double largeMb = text.maxResidentKb / 1024.0, smallMb = textSmall.maxResidentKb / 1024.0;
  printBenchLine("listing resident memory, text of 50 MB", figure(largeMb, "MB"), "text of 1 MB",
                 figure(smallMb, "MB"), largeMb / smallMb, "< 8 MB and flat",
                 verdict(largeMb < 8 && largeMb - smallMb < 0.5));
  printBenchLine("listing PDF pages", figure(pagesPerSecond, "pages/s"), "text of the same listing",
                 figure(textPagesPerSecond, "pages/s"), pagesPerSecond / textPagesPerSecond,
                 ">= 200 pages/s", verdict(pagesPerSecond >= 200));

  // Start-up: a one-line listing as text, beside ponder giving its version.
  const std::string line = dir + "/line.prn";
  std::ofstream(line, std::ios::binary) << "\x1b"
                                           "E    And what's on your mind today?\r\n";
  auto [startUp, version] = sideBySide({program, line}, {PONDER_BINARY, "--version"}, 61);
  std::printf("start-up: ponder-listing %.2f ms %ld KB, ponder --version %.2f ms %ld KB\n",
              startUp.seconds * 1e3, startUp.maxResidentKb, version.seconds * 1e3,
              version.maxResidentKb);
  const double startRatio = startUp.seconds / version.seconds;
  printBenchLine("listing text start-up, a one-line listing", figure(startUp.seconds * 1e3, "ms"),
                 "ponder --version", figure(version.seconds * 1e3, "ms"), startRatio,
                 "<= 1.2x ponder --version", verdict(startRatio <= 1.2));
  const double memoryRatio =
      static_cast<double>(startUp.maxResidentKb) / static_cast<double>(version.maxResidentKb);
  printBenchLine("listing text peak memory, a one-line listing",
                 figure(startUp.maxResidentKb / 1024.0, "MB"), "ponder --version",
                 figure(version.maxResidentKb / 1024.0, "MB"), memoryRatio,
                 "<= 1.2x ponder --version", verdict(memoryRatio <= 1.2));

  for (const auto& file : {small, large, pages, line}) std::remove(file.c_str());
  rmdir(dir.c_str());
  return 0;
}
