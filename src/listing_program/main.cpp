// ponder-listing: reads a listing that ponder printed (Epson ESC/P printer
// codes) and shows it as text, or writes it as HTML or PDF pages.

#include <fcntl.h>
#include <getopt.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "listing/html_renderer.h"
#include "listing/pdf/pdf_renderer.h"
#include "listing/reader.h"
#include "listing/text_renderer.h"
#include "listing_program/terminal_bold.h"

namespace {

using namespace ponder::listing;

constexpr std::string_view kVersion = "ponder-listing " PONDER_VERSION;

constexpr std::string_view kUsage =
    "usage: ponder-listing [--color[=WHEN]] [-o OUT] [FILE...]\n"
    "       ponder-listing --html [--paper PAPER] [-o OUT] [FILE...]\n"
    "       ponder-listing --pdf [--paper PAPER] -o OUT [FILE...]\n"
    "       ponder-listing --help | --version\n"
    "\n"
    "Shows a listing that ponder printed (Epson ESC/P printer codes) as readable\n"
    "text, or writes it as one HTML document or as PDF pages. Several files are\n"
    "read one after the other; with no FILE, or when FILE is -, standard input.\n"
    "\n"
    "      --html           write one HTML document, printable from a browser\n"
    "      --pdf            write the pages as the printer would print them\n"
    "  -o, --output=OUT     write to OUT instead of standard output ('-')\n"
    "      --paper=PAPER    'plain' (the default) or 'greenbar' paper for the\n"
    "                       HTML and PDF pages\n"
    "      --color[=WHEN]   show emphasised text in the terminal's bold: 'auto'\n"
    "                       (the default: when the output is a terminal),\n"
    "                       'always' or 'never'\n"
    "  -h, --help           show this help and exit\n"
    "  -V, --version        show the version and exit\n"
    "\n"
    "Examples:\n"
    "  ponder-listing talk.prn\n"
    "  ponder-listing --pdf -o talk.pdf talk.prn && lp talk.pdf\n";

enum class Format { kText, kHtml, kPdf };
enum class Color { kAuto, kAlways, kNever };

struct Options {
  Format format = Format::kText;
  Color color = Color::kAuto;
  Paper paper = Paper::kPlain;
  std::string output = "-";
  std::vector<std::string> files;
};

// `message` empty: getopt_long has said already what is wrong.
[[noreturn]] void usageError(const std::string& message) {
  if (!message.empty()) std::cerr << "ponder-listing: " << message << "\n";
  std::cerr << "Try 'ponder-listing --help' for more information.\n";
  std::exit(2);
}

// The C library's getopt_long, as ponder's own options: --opt=value and
// --opt value, unambiguous abbreviations, "--" ending the options, files and
// options in any order, and its own one-line messages.
Options parseOptions(int argc, char** argv) {
  enum { kHtml = 256, kPdf, kPaper, kColor };
  const option longOptions[] = {
      {"html", no_argument, nullptr, kHtml},
      {"pdf", no_argument, nullptr, kPdf},
      {"output", required_argument, nullptr, 'o'},
      {"paper", required_argument, nullptr, kPaper},
      {"color", optional_argument, nullptr, kColor},
      {"colour", optional_argument, nullptr, kColor},
      {"help", no_argument, nullptr, 'h'},
      {"version", no_argument, nullptr, 'V'},
      {nullptr, 0, nullptr, 0},
  };
  // getopt_long names the program by argv[0] in its messages: use the name
  // the user knows rather than the path it was started by.
  std::string name = "ponder-listing";
  std::vector<char*> args(argv, argv + argc);
  if (!args.empty()) args[0] = name.data();
  args.push_back(nullptr);
  Options options;
  bool formatGiven = false;
  bool outputGiven = false;
  bool paperGiven = false;
  bool colorGiven = false;
  auto setFormat = [&](Format format) {
    if (formatGiven && options.format != format)
      usageError("options --html and --pdf cannot be used together");
    options.format = format;
    formatGiven = true;
  };
  int c = 0;
  while ((c = getopt_long(argc, args.data(), "o:hV", longOptions, nullptr)) != -1) {
    const std::string text = optarg != nullptr ? optarg : "";
    switch (c) {
      case 'h':
        std::cout << kUsage;
        std::exit(0);
      case 'V':
        std::cout << kVersion << "\n";
        std::exit(0);
      case kHtml:
        setFormat(Format::kHtml);
        break;
      case kPdf:
        setFormat(Format::kPdf);
        break;
      case 'o':
        if (text.empty()) usageError("option '-o' needs a file name");
        options.output = text;
        outputGiven = true;
        break;
      case kPaper:
        if (text == "plain")
          options.paper = Paper::kPlain;
        else if (text == "greenbar")
          options.paper = Paper::kGreenbar;
        else
          usageError("invalid argument '" + text + "' for '--paper' (plain or greenbar)");
        paperGiven = true;
        break;
      case kColor: {
        const std::string when = optarg != nullptr ? text : "always";
        if (when == "auto" || when == "tty" || when == "if-tty")
          options.color = Color::kAuto;
        else if (when == "always" || when == "yes" || when == "force")
          options.color = Color::kAlways;
        else if (when == "never" || when == "no" || when == "none")
          options.color = Color::kNever;
        else
          usageError("invalid argument '" + when + "' for '--color' (auto, always or never)");
        colorGiven = true;
        break;
      }
      default:
        usageError("");
    }
  }
  // An option that would change nothing in the output asked for is a mistake
  // the user should hear of.
  if (paperGiven && options.format == Format::kText)
    usageError("--paper applies to --html and --pdf only, not to text");
  if (colorGiven && options.format != Format::kText)
    usageError(std::string("--color applies to text only, not to ") +
               (options.format == Format::kHtml ? "--html" : "--pdf"));
  if (options.format == Format::kPdf && !outputGiven)
    usageError("--pdf needs an output file: -o OUT");
  for (int i = optind; i < argc; ++i) options.files.emplace_back(argv[i]);
  if (options.files.empty()) options.files.push_back("-");
  return options;
}

// The destination, standard output or a file; every failure is reported.
class Output {
 public:
  explicit Output(const std::string& name) : name_(name) {
    if (name == "-") {
      file_ = stdout;
      name_ = "standard output";
      widenPipe();
      return;
    }
    // The listing is a private conversation, and so is every rendering of
    // it: a new file is readable by its owner alone, as ponder's own is.
    int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) fail();
    file_ = ::fdopen(fd, "wb");
    if (!file_) {
      int err = errno;
      ::close(fd);
      errno = err;
      fail();
    }
  }
  ~Output() {
    if (file_ && file_ != stdout) std::fclose(file_);
  }

  std::FILE* file() { return file_; }
  bool isTerminal() const { return isatty(fileno(file_)) == 1; }

  // Writes the buffer straight to the file, past the stream's small buffer:
  // one system call for each buffer in the usual case.
  void write(std::string& buffer) {
    if (buffer.empty()) return;
    if (std::fflush(file_) != 0) fail();
    const int fd = fileno(file_);
    for (std::size_t done = 0; done < buffer.size();) {
      ssize_t n = ::write(fd, buffer.data() + done, buffer.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) fail();
      done += static_cast<std::size_t>(n);
    }
    buffer.clear();
  }

  void close() {
    // A write that failed inside the stream (the PDF surface's) leaves its mark.
    if (std::fflush(file_) != 0 || std::ferror(file_)) fail();
    if (file_ != stdout) {
      std::FILE* file = file_;
      file_ = nullptr;
      if (std::fclose(file) != 0) fail();
    }
  }

  // Bytes worth writing at once: a large buffer, or into a pipe at most half
  // of what the pipe holds, so that the program renders the next while the
  // reader at the other end takes the last.
  std::size_t writeSize() const { return writeSize_; }

  static constexpr std::size_t kWriteSize = 1 << 18;

 private:
  // A pipe gets room for several buffers where the system allows; one that
  // cannot grow (the user's limit on pipe memory) gets smaller writes.
  void widenPipe() {
    struct stat status {};
    const int fd = fileno(file_);
    if (fstat(fd, &status) != 0 || !S_ISFIFO(status.st_mode)) return;
    constexpr int kPipeSize = 1 << 20;
    int size = fcntl(fd, F_GETPIPE_SZ);
    if (size > 0 && size < kPipeSize && fcntl(fd, F_SETPIPE_SZ, kPipeSize) >= 0) size = kPipeSize;
    if (size > 0) writeSize_ = std::min(kWriteSize, static_cast<std::size_t>(size) / 2);
  }

 public:
  [[noreturn]] void fail() {
    std::cerr << "ponder-listing: " << name_ << ": " << std::strerror(errno) << "\n";
    std::exit(1);
  }

  const std::string& name() const { return name_; }

 private:
  std::string name_;
  std::FILE* file_ = nullptr;
  std::size_t writeSize_ = kWriteSize;
};

// Passes the reader's pages on, writing what the renderer made once it fills
// a large buffer.
class Forward : public PageSink {
 public:
  Forward(PageSink& renderer, std::string& buffer, Output& output)
      : renderer_(renderer), buffer_(buffer), output_(output) {
    buffer_.reserve(2 * Output::kWriteSize);
  }
  void page(const Page& page) override {
    renderer_.page(page);
    if (buffer_.size() >= output_.writeSize()) output_.write(buffer_);
  }
  void endOfListing() override { renderer_.endOfListing(); }

 private:
  PageSink& renderer_;
  std::string& buffer_;
  Output& output_;
};

// Reads each file through the reader; false when one could not be read.
bool readFiles(const std::vector<std::string>& files, PageSink& sink) {
  bool allRead = true;
  // Pieces that stay in the processor's cache between the read and the
  // reader: larger ones made the copy out of the system's cache slower.
  std::vector<char> chunk(1 << 16);
  Reader reader(sink);
  for (const std::string& name : files) {
    const bool standardInput = name == "-";
    const std::string shown = standardInput ? "standard input" : name;
    int fd = standardInput ? 0 : ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
      std::cerr << "ponder-listing: " << shown << ": " << std::strerror(errno) << "\n";
      allRead = false;
      continue;
    }
    std::uint64_t droppedBefore = reader.droppedCharacters();
    for (;;) {
      ssize_t n = ::read(fd, chunk.data(), chunk.size());
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        std::cerr << "ponder-listing: " << shown << ": " << std::strerror(errno) << "\n";
        allRead = false;
        break;
      }
      if (n == 0) break;
      reader.feed(std::string_view(chunk.data(), static_cast<std::size_t>(n)));
    }
    reader.finish();
    if (!standardInput) ::close(fd);
    if (auto dropped = reader.droppedCharacters() - droppedBefore; dropped > 0)
      std::cerr << "ponder-listing: " << shown << ": " << dropped
                << " characters overprinted beyond what one line keeps were left out\n";
  }
  return allRead;
}

// Refuses, before anything is opened for writing, an output that is one of
// the inputs: it would be emptied (or grow while it is read) and the listing
// lost. Only regular files can be both.
void refuseInputAsOutput(const Options& options) {
  struct stat out {};
  bool known = options.output == "-" ? ::fstat(STDOUT_FILENO, &out) == 0
                                     : ::stat(options.output.c_str(), &out) == 0;
  if (!known || !S_ISREG(out.st_mode)) return;
  for (const std::string& name : options.files) {
    struct stat in {};
    bool standardInput = name == "-";
    if ((standardInput ? ::fstat(STDIN_FILENO, &in) : ::stat(name.c_str(), &in)) != 0) continue;
    if (in.st_dev == out.st_dev && in.st_ino == out.st_ino) {
      std::cerr << "ponder-listing: " << (standardInput ? "standard input" : name)
                << ": input file is output file\n";
      std::exit(1);
    }
  }
}

std::string titleFor(const Options& options) {
  const std::string& first = options.files.front();
  if (first == "-") return "Listing";
  auto slash = first.find_last_of('/');
  return slash == std::string::npos ? first : first.substr(slash + 1);
}

}  // namespace

int main(int argc, char** argv) {
  Options options = parseOptions(argc, argv);
  refuseInputAsOutput(options);
  Output output(options.output);
  std::string buffer;
  bool allRead = true;

  switch (options.format) {
    case Format::kText: {
      TextOptions text;
      bool bold =
          options.color == Color::kAlways || (options.color == Color::kAuto && output.isTerminal());
      if (bold) {
        auto codes = terminalBold(fileno(output.file()));
        if (!codes && options.color == Color::kAlways) codes = ansiBold();
        if (codes) text = TextOptions{codes->on, codes->off};
      }
      TextRenderer renderer(buffer, text);
      Forward forward(renderer, buffer, output);
      allRead = readFiles(options.files, forward);
      break;
    }
    case Format::kHtml: {
      HtmlRenderer renderer(buffer, HtmlOptions{titleFor(options), options.paper});
      renderer.begin();
      Forward forward(renderer, buffer, output);
      allRead = readFiles(options.files, forward);
      renderer.end();
      break;
    }
    case Format::kPdf: {
      if (output.isTerminal()) {
        std::cerr << "ponder-listing: will not write PDF to a terminal; give a file with -o OUT\n";
        return 2;
      }
      bool made = true;
      try {
        PdfRenderer renderer(output.file(), options.paper);
        allRead = readFiles(options.files, renderer);
        renderer.finish();
      } catch (const PdfError& error) {
        std::cerr << "ponder-listing: " << output.name() << ": " << error.what() << "\n";
        made = false;
      }
      releaseSharedFontData();
      if (!made) {
        // A half-written file is no use; a device or pipe is not ours to remove.
        struct stat written {};
        if (options.output != "-" && ::fstat(fileno(output.file()), &written) == 0 &&
            S_ISREG(written.st_mode))
          std::remove(options.output.c_str());
        return 1;
      }
      break;
    }
  }
  output.write(buffer);
  output.close();
  return allRead ? 0 : 1;
}
