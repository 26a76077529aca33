#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern char** environ;

namespace tocsmith::cli::testing {

inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

inline std::string Fixture(const std::string& name) { return std::string(TOCSMITH_FIXTURES) + "/" + name; }

struct CliResult {
  int ExitCode = -1;
  std::string Out;
  std::string Err;
  long PeakKiB = 0;  // the converter's peak resident memory
};

// A fresh working folder, removed at the end, in which tocsmith-cli runs.
class CliSandbox {
 public:
  CliSandbox() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tocsmith-cli-XXXXXX").string();
    dir_ = ::mkdtemp(pattern.data());
  }
  ~CliSandbox() {
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }
  CliSandbox(const CliSandbox&) = delete;
  CliSandbox& operator=(const CliSandbox&) = delete;

  std::string File(const std::string& name) const { return (dir_ / name).string(); }

  // Runs tocsmith-cli with `args` in the folder and waits for it.
  CliResult Run(const std::vector<std::string>& args) const {
    std::vector<std::string> argv = {TOCSMITH_CLI};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> pointers;
    for (std::string& arg : argv) pointers.push_back(arg.data());
    pointers.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, dir_.c_str());
    posix_spawn_file_actions_addopen(&actions, 1, File(".stdout").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, File(".stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    CliResult result;
    if (posix_spawn(&pid, TOCSMITH_CLI, &actions, nullptr, pointers.data(), environ) == 0) {
      int status = 0;
      rusage usage{};
      ::wait4(pid, &status, 0, &usage);
      result.ExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      result.PeakKiB = usage.ru_maxrss;
    }
    posix_spawn_file_actions_destroy(&actions);
    result.Out = ReadFile(File(".stdout"));
    result.Err = ReadFile(File(".stderr"));
    return result;
  }

 private:
  std::filesystem::path dir_;
};

}  // namespace tocsmith::cli::testing
