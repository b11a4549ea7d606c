#pragma once
// Finding program files as the shell does, and the running program's own
// folder, on systems with /proc and without it.

#include <string>

namespace ponder {

// Whether `path` is a regular file this program may execute.
bool isExecutableFile(const std::string& path);

// The first executable regular file named `name` in the folders of PATH (an
// empty entry is the working directory), or "" when there is none.
std::string findOnPath(const std::string& name);

// The folder of the running program's file, its links followed: the
// system's own answer where /proc gives it, otherwise from `argv0`, the name
// it was started by, as the shell found it. "" when neither tells.
std::string ownFolder(const char* argv0);

}  // namespace ponder
