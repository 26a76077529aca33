#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "classic/html.h"

namespace tocsmith::testing {

// A fresh folder under the system's temporary folder, removed with its
// content at the end of the test.
class TempDir {
 public:
  TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tocsmith-test-XXXXXX").string();
    path_ = ::mkdtemp(pattern.data());
  }
  ~TempDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  std::string File(const std::string& name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

inline void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline std::string Fixture(const std::string& name) { return std::string(TOCSMITH_FIXTURES) + "/" + name; }

// The status texts of one job, in order, and whether EnableGenerate came last.
struct JobResult {
  std::vector<std::string> Statuses;
  bool EnabledLast = false;
};

// Runs a job on its own thread and waits for it.
inline JobResult RunJob(ConversionSettings settings) {
  JobResult result;
  Tocsmith::Start(
      std::move(settings), [&](std::string_view text) { result.Statuses.emplace_back(text); },
      [&] { result.EnabledLast = true; })
      .join();
  return result;
}

// The texts of a successful run.
inline std::vector<std::string> SuccessStatuses(bool findTopics) {
  if (findTopics) {
    return {"Assigning and creating files", "Generating HTML/CSS code", "Generating page navigation code",
            "Generating TOC navigation code", "Searching for topics and creating the TOC", "Finishing up the code",
            "Closing files", "Done without errors!"};
  }
  return {"Assigning and creating files", "Reading TOC into memory", "Generating HTML/CSS code",
          "Generating page navigation code", "Generating TOC links", "Marking the pages and topics",
          "Finishing up the code", "Closing files", "Done without errors!"};
}

}  // namespace tocsmith::testing
