#include "exit_report.h"

#include <sys/stat.h>

#include <filesystem>
#include <string_view>

#include "hosts/posix/program_files.h"

namespace ponder {
namespace {

constexpr std::string_view kReader = "ponder-listing";
// How a command to copy and run is set off from the lines about it.
const std::string kCommandIndent = "    ";

// The ponder-listing in `folder`, or "".
std::string readerIn(const std::string& folder) {
  if (folder.empty()) return "";
  std::string candidate = folder + "/" + std::string(kReader);
  return isExecutableFile(candidate) ? candidate : "";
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

std::string listingReaderCommand(const std::string& ownFolder) {
  const std::string beside = readerIn(ownFolder);
  const std::string onPath = findOnPath(std::string(kReader));
  if (!onPath.empty() && (beside.empty() || sameFile(onPath, beside))) return std::string(kReader);
  if (!beside.empty()) return quotedForShell(shownPath(beside));
  return std::string(kReader);
}

std::vector<std::string> listingExitLines(const ListingReport& report, const std::string& reader) {
  std::vector<std::string> lines;
  if (report.received) {
    if (report.command)
      lines.push_back("the listing went to the command '" + report.destination.substr(1) + "'");
    else if (report.regularFile) {
      // The command on a line of its own: with a long folder in it, one
      // line would be wider than the 80 columns the conversation ran in.
      lines.push_back("the listing is in " + report.destination + "; read it with:");
      lines.push_back(kCommandIndent + reader + " " + pathArgument(report.destination));
    } else
      lines.push_back("the listing went to " + report.destination);
  }
  if (!report.stopped.empty()) lines.push_back("the listing stopped: " + report.stopped);
  if (!report.openFailure.empty())
    lines.push_back("the listing could not be opened: " + report.openFailure);
  if (!report.leftRunning.empty())
    lines.push_back(report.leftRunning + " had not finished; it was left running");
  return lines;
}

std::string listingExitText(const ListingReport& report, const std::string& ownFolder) {
  // The reader is looked for only when the lines name it.
  const std::string reader = report.received && report.regularFile && !report.command
                                 ? listingReaderCommand(ownFolder)
                                 : "";
  std::string text;
  for (const std::string& line : listingExitLines(report, reader))
    text += (line.starts_with(kCommandIndent) ? line : "ponder: " + line) + "\n";
  return text;
}

}  // namespace ponder
