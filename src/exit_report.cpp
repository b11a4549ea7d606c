#include "exit_report.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <string_view>

extern char** environ;

namespace ponder {
namespace {

constexpr std::string_view kReader = "ponder-listing";

bool executableFile(const std::string& path, struct stat& info) {
  return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
         ::access(path.c_str(), X_OK) == 0;
}

// The first ponder-listing on PATH, or "".
std::string readerOnPath() {
  const char* path = std::getenv("PATH");
  if (path == nullptr) return "";
  std::string_view rest = path;
  while (true) {
    std::size_t colon = rest.find(':');
    std::string folder(rest.substr(0, colon));
    if (folder.empty()) folder = ".";
    std::string candidate = folder + "/" + std::string(kReader);
    struct stat info {};
    if (executableFile(candidate, info)) return candidate;
    if (colon == std::string_view::npos) return "";
    rest.remove_prefix(colon + 1);
  }
}

// What `program --version` prints on its first line, or "" when it cannot
// tell within a second.
std::string versionOf(const std::string& program) {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) return "";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  const char* argv[] = {program.c_str(), "--version", nullptr};
  pid_t pid = -1;
  int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, const_cast<char**>(argv), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(fds[1]);
  std::string output;
  if (rc == 0) {
    char buffer[256];
    pollfd ready{fds[0], POLLIN, 0};
    while (output.size() < 256 && ::poll(&ready, 1, 1000) == 1) {
      ssize_t n = ::read(fds[0], buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      output.append(buffer, static_cast<std::size_t>(n));
    }
    ::kill(pid, SIGKILL);  // it has said what it had to say, or it never will
    while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
    }
  }
  ::close(fds[0]);
  return output.substr(0, output.find('\n'));
}

// The ponder-listing in the running program's folder, or "".
std::string readerBeside() {
  std::error_code error;
  std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return "";
  std::string candidate = (self.parent_path() / kReader).string();
  struct stat info {};
  return executableFile(candidate, info) ? candidate : "";
}

bool sameFile(const std::string& a, const std::string& b) {
  struct stat first {
  }, second{};
  return ::stat(a.c_str(), &first) == 0 && ::stat(b.c_str(), &second) == 0 &&
         first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

// `path` from the working directory when it lies inside it; a program right
// in it keeps "./", since a bare name would be looked for on PATH instead.
std::string shownPath(const std::string& path) {
  std::error_code error;
  std::filesystem::path here = std::filesystem::current_path(error);
  if (error) return path;
  std::filesystem::path relative = std::filesystem::path(path).lexically_relative(here);
  if (relative.empty() || *relative.begin() == "..") return path;
  if (!relative.has_parent_path()) return "./" + relative.string();
  return relative.string();
}

// `text` as one word for the shell: as it is when it needs no quotes.
std::string quotedForShell(const std::string& text) {
  if (!text.empty() && text.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                              "0123456789_./+-,:=@%") == std::string::npos)
    return text;
  std::string quoted = "'";
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

}  // namespace

std::string listingReaderCommand() {
  const std::string beside = readerBeside();
  const std::string onPath = readerOnPath();
  if (!onPath.empty() && (beside.empty() || sameFile(onPath, beside) ||
                          versionOf(onPath) == std::string(kReader) + " " + PONDER_VERSION))
    return std::string(kReader);
  if (!beside.empty()) return quotedForShell(shownPath(beside));
  return std::string(kReader);
}

std::vector<std::string> listingExitLines(const ListingReport& report, const std::string& reader) {
  std::vector<std::string> lines;
  if (report.received) {
    if (report.command)
      lines.push_back("the listing went to the command '" + report.destination.substr(1) + "'");
    else if (report.regularFile)
      lines.push_back("the listing is in " + report.destination + " (read it with: " + reader +
                      " " + quotedForShell(report.destination) + ")");
    else
      lines.push_back("the listing went to " + report.destination);
  }
  if (!report.stopped.empty()) lines.push_back("the listing stopped: " + report.stopped);
  if (!report.openFailure.empty())
    lines.push_back("the listing could not be opened: " + report.openFailure);
  if (!report.leftRunning.empty())
    lines.push_back(report.leftRunning + " had not finished; it was left running");
  return lines;
}

std::string listingExitText(const ListingReport& report) {
  // Looking for the reader may run it: only when the lines name it.
  const std::string reader =
      report.received && report.regularFile && !report.command ? listingReaderCommand() : "";
  std::string text;
  for (const std::string& line : listingExitLines(report, reader)) text += "ponder: " + line + "\n";
  return text;
}

}  // namespace ponder
