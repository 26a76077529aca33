#include "library_command.h"

#include <mutex>
#include <string>

#include "common/engine_error.h"
#include "library/library_build.h"

namespace tocsmith::cli {
namespace {

// The one progress line of a terminal: rewritten in place, and cleared
// before any other text is printed, so that status texts and notes never
// mix with it.
class ProgressLine {
 public:
  ProgressLine(bool shown, const StatusReport::WriteFunction& write) : shown_(shown), write_(write) {}

  void Write(std::string_view text) {
    std::lock_guard lock(mutex_);
    Clear();
    write_(text);
  }

  void Update(std::string_view phase, size_t done, size_t all) {
    if (!shown_) return;
    std::lock_guard lock(mutex_);
    // A terminal need not be redrawn more than once per hundredth.
    const size_t step = all / 100 + 1;
    if (done != all && done % step != 0) return;
    std::string line = "\r\x1b[K";
    line += phase;
    line += ": " + std::to_string(done) + " of " + std::to_string(all);
    write_(line);
    onScreen_ = true;
  }

  void Finish() {
    std::lock_guard lock(mutex_);
    Clear();
  }

 private:
  void Clear() {
    if (onScreen_) write_("\r\x1b[K");
    onScreen_ = false;
  }

  bool shown_;
  const StatusReport::WriteFunction& write_;
  std::mutex mutex_;
  bool onScreen_ = false;
};

std::string Plural(size_t count, std::string_view one, std::string_view many) {
  return std::to_string(count) + " " + std::string(count == 1 ? one : many);
}

}  // namespace

int RunLibrary(const Arguments& arguments, bool terminal, const StatusReport::WriteFunction& write) {
  ProgressLine progress(terminal && !arguments.Quiet, write);
  const auto print = [&progress](std::string_view text) { progress.Write(text); };
  library::GatheredInputs inputs;
  try {
    inputs = library::GatherInputs(arguments.Inputs);
  } catch (const EngineError& e) {
    print(std::string("tocsmith-cli: ") + e.what() + "\n");
    return 1;
  }
  std::vector<std::string> names;
  names.reserve(inputs.Inputs.size());
  for (const library::LibraryInput& input : inputs.Inputs) names.push_back(input.Path);
  StatusReport report(std::move(names), true, arguments.Quiet, print);

  library::LibrarySettings settings;
  settings.Directory = *arguments.Library;
  settings.IndexFile = arguments.IndexFile.value_or(std::string());
  if (arguments.RfcUrl) settings.RfcUrlTemplate = *arguments.RfcUrl;
  settings.Jobs = arguments.Jobs;
  const library::LibraryReporting reporting{
      .ShowStatus = [&report](size_t input, std::string_view text) { report.Show(input, text); },
      .Finish = [&report](size_t input, bool done) { report.Finish(input, done); },
      .Progress = [&progress](std::string_view phase, size_t done,
                              size_t all) { progress.Update(phase, done, all); },
      .Note = [&print](std::string_view note) { print("tocsmith-cli: " + std::string(note) + "\n"); },
  };
  library::LibraryOutcome outcome;
  try {
    outcome = library::BuildLibrary(settings, inputs, reporting);
  } catch (const EngineError& e) {
    progress.Finish();
    print(std::string("tocsmith-cli: ") + e.what() + "\n");
    return 1;
  }
  progress.Finish();
  if (!arguments.Quiet) {
    print(Plural(outcome.Written, "page", "pages") + " written, " + std::to_string(outcome.Kept) + " kept, " +
          std::to_string(outcome.Removed) + " removed: " + outcome.IndexPath + "\n");
  }
  return outcome.AllDone ? 0 : 1;
}

}  // namespace tocsmith::cli
