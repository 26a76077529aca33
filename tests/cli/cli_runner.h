#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <utility>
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
  int ExitCode = -1;  // -1 when ended by a signal
  int Signal = 0;     // the signal that ended it, if one did
  std::string Out;
  std::string Err;
  long PeakKiB = 0;  // the converter's peak resident memory
};

// Where a run's standard streams lead, as paths in the sandbox or absolute.
struct Streams {
  std::string In = "/dev/null";  // empty: closed
  std::string Out = ".stdout";  // read back into CliResult::Out
  bool AppendOut = false;       // opened for appending instead of emptied
};

// A fresh working folder, removed at the end, in which tocsmith-cli runs
// with its temporary folder (TMPDIR) in the subfolder "tmp".
class CliSandbox {
 public:
  CliSandbox() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tocsmith-cli-XXXXXX").string();
    dir_ = ::mkdtemp(pattern.data());
    std::filesystem::create_directory(dir_ / "tmp");
  }
  ~CliSandbox() {
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }
  CliSandbox(const CliSandbox&) = delete;
  CliSandbox& operator=(const CliSandbox&) = delete;

  std::string File(const std::string& name) const { return (dir_ / name).string(); }

  // Later runs start `program`, a copy of tocsmith-cli, instead of the one built.
  void UseProgram(std::string program) { program_ = std::move(program); }

  // The names of the files tocsmith-cli left in its temporary folder.
  std::vector<std::string> TemporaryFiles() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir_ / "tmp")) {
      names.push_back(entry.path().filename().string());
    }
    return names;
  }

  // Starts tocsmith-cli with `args` in the folder; gives its process id, or
  // -1 when it could not be started.
  pid_t Start(const std::vector<std::string>& args, const Streams& streams = {}) const {
    std::vector<std::string> argv = {program_};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> pointers;
    for (std::string& arg : argv) pointers.push_back(arg.data());
    pointers.push_back(nullptr);
    std::vector<std::string> environment = {"TMPDIR=" + File("tmp")};
    for (char** variable = environ; *variable; ++variable) {
      if (!std::string_view(*variable).starts_with("TMPDIR=")) environment.emplace_back(*variable);
    }
    std::vector<char*> environmentPointers;
    for (std::string& variable : environment) environmentPointers.push_back(variable.data());
    environmentPointers.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, dir_.c_str());
    if (streams.In.empty()) {
      posix_spawn_file_actions_addclose(&actions, 0);
    } else {
      posix_spawn_file_actions_addopen(&actions, 0, streams.In.c_str(), O_RDONLY, 0);
    }
    posix_spawn_file_actions_addopen(&actions, 1, streams.Out.c_str(),
                                     O_WRONLY | O_CREAT | (streams.AppendOut ? O_APPEND : O_TRUNC), 0644);
    posix_spawn_file_actions_addopen(&actions, 2, File(".stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // The child starts in this process's memory and is charged its peak on
    // exec: bring that peak down to what the test holds now, so a child's
    // measured peak is its own and not an earlier test's.
    if (std::FILE* clearRefs = std::fopen("/proc/self/clear_refs", "w")) {
      std::fputs("5", clearRefs);
      std::fclose(clearRefs);
    }
    pid_t pid = -1;
    if (posix_spawn(&pid, program_.c_str(), &actions, nullptr, pointers.data(), environmentPointers.data()) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
  }

  // Waits for a run that Start began and gives what it left.
  CliResult Finish(pid_t pid, const Streams& streams = {}) const {
    CliResult result;
    if (pid > 0) {
      int status = 0;
      rusage usage{};
      ::wait4(pid, &status, 0, &usage);
      result.ExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      result.Signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
      result.PeakKiB = usage.ru_maxrss;
    }
    if (streams.Out == ".stdout") result.Out = ReadFile(File(".stdout"));
    result.Err = ReadFile(File(".stderr"));
    return result;
  }

  // Runs tocsmith-cli with `args` in the folder and waits for it.
  CliResult Run(const std::vector<std::string>& args, const Streams& streams = {}) const {
    return Finish(Start(args, streams), streams);
  }

 private:
  std::filesystem::path dir_;
  std::string program_ = TOCSMITH_CLI;
};

}  // namespace tocsmith::cli::testing
