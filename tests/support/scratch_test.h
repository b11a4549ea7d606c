#pragma once
// For tests that write real files: a scratch folder of the test's own, and
// reading a file back byte for byte.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace ponder::test {

// A new folder of its own under the temporary directory, named after the
// running test with a random end (mkdtemp), so that runs at once never share one.
inline std::filesystem::path makeScratchFolder() {
  const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = std::string("ponder-test-") + test->test_suite_name() + "-" + test->name();
  for (char& c : name)
    if (c == '/') c = '_';
  std::string path = (std::filesystem::temp_directory_path() / (name + "-XXXXXX")).string();
  if (mkdtemp(path.data()) == nullptr) ADD_FAILURE() << "mkdtemp " << path << " failed";
  return path;
}

// A test with a scratch folder of its own, removed afterwards.
class ScratchTest : public ::testing::Test {
 protected:
  std::filesystem::path dir = makeScratchFolder();
  void TearDown() override { std::filesystem::remove_all(dir); }
};

// The whole of the file at `path`; "" when it cannot be read.
inline std::string readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace ponder::test
