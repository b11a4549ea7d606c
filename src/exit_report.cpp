#include "exit_report.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string_view>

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

// `path` as the reader's argument: a name that begins with '-' would be
// taken for an option.
std::string pathArgument(const std::string& path) {
  return quotedForShell(path.starts_with('-') ? "./" + path : path);
}

}  // namespace

std::string listingReaderCommand() {
  const std::string beside = readerBeside();
  const std::string onPath = readerOnPath();
  if (!onPath.empty() && (beside.empty() || sameFile(onPath, beside))) return std::string(kReader);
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
                      " " + pathArgument(report.destination) + ")");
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
  // The reader is looked for only when the lines name it.
  const std::string reader =
      report.received && report.regularFile && !report.command ? listingReaderCommand() : "";
  std::string text;
  for (const std::string& line : listingExitLines(report, reader)) text += "ponder: " + line + "\n";
  return text;
}

}  // namespace ponder
