// Program files found as the shell finds them.

#include "hosts/posix/program_files.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "support/scratch_test.h"

namespace ponder {
namespace {

class PathSearch : public test::ScratchTest {
 protected:
  void TearDown() override {
    if (saved_) setenv("PATH", saved_->c_str(), 1);
    ScratchTest::TearDown();
  }
  void usePath(const std::string& path) {
    if (const char* old = std::getenv("PATH"); old != nullptr && !saved_) saved_ = old;
    setenv("PATH", path.c_str(), 1);
  }
  void file(const std::filesystem::path& path, std::filesystem::perms perms) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path) << "#!/bin/sh\n";
    std::filesystem::permissions(path, perms);
  }

 private:
  std::optional<std::string> saved_;
};

TEST_F(PathSearch, TheFirstExecutableFileAlongPathIsFound) {
  using std::filesystem::perms;
  file(dir / "a" / "tool", perms::owner_read);              // not executable
  std::filesystem::create_directories(dir / "b" / "tool");  // a folder
  file(dir / "c" / "tool", perms::owner_all);
  file(dir / "d" / "tool", perms::owner_all);
  const std::string a = (dir / "a").string(), b = (dir / "b").string(), c = (dir / "c").string(),
                    d = (dir / "d").string();
  usePath(a + ":" + b + ":" + c + ":" + d);
  EXPECT_EQ(findOnPath("tool"), c + "/tool");
  usePath(a + ":" + b);
  EXPECT_EQ(findOnPath("tool"), "");
  // An empty entry is the working directory.
  std::filesystem::path here = std::filesystem::current_path();
  std::filesystem::current_path(dir / "d");
  usePath(a + "::" + b);
  EXPECT_EQ(findOnPath("tool"), "./tool");
  std::filesystem::current_path(here);
}

// Where there is no /proc (and in the POSIX-only build) the folder comes from
// the name the program was started by, a path or a name along PATH.
TEST_F(PathSearch, OwnFolderIsFoundFromTheNameStartedBy) {
  if (!std::filesystem::exists("/proc/self/exe")) GTEST_SKIP() << "no /proc here to compare with";
  const std::filesystem::path self = std::filesystem::canonical("/proc/self/exe");
  const std::string folder = self.parent_path().string();
  EXPECT_EQ(ownFolder(self.c_str()), folder);
  usePath("/nonexistent:" + folder);
  EXPECT_EQ(ownFolder(self.filename().c_str()), folder);
}

}  // namespace
}  // namespace ponder
