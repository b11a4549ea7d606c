#pragma once
// A program's command line as getopt_long should see it.

#include <string>
#include <vector>

namespace ponder {

// The arguments `argv` with the program named `name` in place of argv[0], and
// the closing null: getopt_long names the program by argv[0] in its
// messages, and the user knows the name rather than the path it was started by.
class NamedArguments {
 public:
  NamedArguments(std::string name, int argc, char** argv)
      : name_(std::move(name)), args_(argv, argv + argc) {
    if (!args_.empty()) args_[0] = name_.data();
    args_.push_back(nullptr);
  }
  NamedArguments(const NamedArguments&) = delete;
  NamedArguments& operator=(const NamedArguments&) = delete;

  char** data() { return args_.data(); }
  char* operator[](int i) const { return args_[static_cast<std::size_t>(i)]; }

 private:
  std::string name_;
  std::vector<char*> args_;
};

}  // namespace ponder
