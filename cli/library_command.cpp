/*
 * Runs a library build for the command line: it gathers the inputs, sets up the status report, the
 * settings and the reporting callbacks, and calls BuildLibrary. Every text goes through
 * ProgressLine::Write, which first clears any progress line on screen. NotePrinter cuts notes down
 * under -q. A failure while gathering or building prints one line and gives 1; otherwise the
 * result is 0 only when outcome.AllDone is set.
 */
#include "library_command.h"

#include <functional>
#include <map>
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
  // write_ is held by reference, so the write function must outlive the ProgressLine. RunLibrary
  // passes its own parameter.
  ProgressLine(bool shown, const StatusReport::WriteFunction& write) : shown_(shown), write_(write) {}

  void Write(std::string_view text) {
    std::lock_guard lock(mutex_);
    Clear();
    write_(text);
  }

  // Takes the same lock as Write, so a redraw and a text never interleave. When the line is not
  // shown, it draws nothing, onScreen_ stays false, and Clear never writes.
  void Update(std::string_view phase, size_t done, size_t all) {
    if (!shown_) return;
    std::lock_guard lock(mutex_);
    // A terminal need not be redrawn more than once per hundredth.
    const size_t step = all / 100 + 1;
    if (done != all && done % step != 0) return;
    // A carriage return, then the terminal escape that erases to the end of the line, so a shorter
    // line leaves nothing of the old one behind.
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
  // Callers hold the mutex.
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
  // Plural(1, "page", "pages") gives '1 page', and Plural(0, ...) gives '0 pages'.
  return std::to_string(count) + " " + std::string(count == 1 ? one : many);
}

// The library's notes as printed: quiet, of each kind but the library's own
// only the first is printed and the others are counted, so that an index
// file of a million faulty entries costs one line.
class NotePrinter {
 public:
  NotePrinter(bool quiet, std::function<void(std::string_view)> print) : quiet_(quiet), print_(std::move(print)) {}

  void Print(library::NoteKind kind, std::string_view note) {
    // Under -q, only the first note of each kind other than Library is printed and the rest are
    // counted. Without -q, counts_ stays empty and every note is printed.
    if (quiet_ && kind != library::NoteKind::Library) {
      std::lock_guard lock(mutex_);
      if (counts_[kind]++ > 0) return;
    }
    print_("tocsmith-cli: " + PrintableText(note) + "\n");
  }

  // The count of the notes left out, a line for each kind.
  void PrintLeftOut() {
    std::lock_guard lock(mutex_);
    for (const auto& [kind, count] : counts_) {
      // The count includes the printed note. For example, five index-entry notes print one and
      // later report '4 more notes on entries of the index file'. Any kind other than the two
      // named ones is described as 'inputs skipped'.
      if (count < 2) continue;
      const std::string_view about = kind == library::NoteKind::IndexEntry    ? "entries of the index file"
                                     : kind == library::NoteKind::ErrataRecord ? "records of the errata file"
                                                                               : "inputs skipped";
      print_("tocsmith-cli: " + Plural(count - 1, "more note", "more notes") + " on " + std::string(about) +
             " left out by -q\n");
    }
  }

 private:
  bool quiet_;
  std::function<void(std::string_view)> print_;
  std::mutex mutex_;
  std::map<library::NoteKind, size_t> counts_;
};

}  // namespace

int RunLibrary(const Arguments& arguments, bool terminal, const StatusReport::WriteFunction& write) {
  // The progress line is drawn only on a terminal and not under -q.
  ProgressLine progress(terminal && !arguments.Quiet, write);
  const auto print = [&progress](std::string_view text) { progress.Write(text); };
  library::GatheredInputs inputs;
  try {
    inputs = library::GatherInputs(arguments.Inputs);
  } catch (const EngineError& e) {
    print("tocsmith-cli: " + PrintableText(e.what()) + "\n");
    return 1;
  }
  std::vector<std::string> names;
  names.reserve(inputs.Inputs.size());
  for (const library::LibraryInput& input : inputs.Inputs) names.push_back(input.Path);
  // One name per gathered input, in the order of inputs.Inputs.
  StatusReport report(std::move(names), true, arguments.Quiet, print);

  library::LibrarySettings settings;
  settings.Directory = *arguments.Library;
  settings.IndexFile = arguments.IndexFile.value_or(std::string());
  settings.ErrataFile = arguments.ErrataFile.value_or(std::string());
  // The template is assigned only when --rfc-url was given, leaving the settings' own value
  // otherwise.
  if (arguments.RfcUrl) settings.RfcUrlTemplate = *arguments.RfcUrl;
  settings.Jobs = arguments.Jobs;
  settings.Wait = arguments.Wait;
  settings.Search = !arguments.NoSearch;
  NotePrinter notes(arguments.Quiet, print);
  const library::LibraryReporting reporting{
      .ShowStatus = [&report](size_t input, std::string_view text) { report.Show(input, text); },
      .Finish = [&report](size_t input, bool done) { report.Finish(input, done); },
      .Progress = [&progress](std::string_view phase, size_t done,
                              size_t all) { progress.Update(phase, done, all); },
      .Note = [&notes](library::NoteKind kind, std::string_view note) { notes.Print(kind, note); },
  };
  library::LibraryOutcome outcome;
  try {
    outcome = library::BuildLibrary(settings, inputs, reporting);
  } catch (const EngineError& e) {
    // Clears the progress line and prints the left-out counts before the error, in the same order
    // as on success.
    progress.Finish();
    notes.PrintLeftOut();
    print("tocsmith-cli: " + PrintableText(e.what()) + "\n");
    return 1;
  }
  progress.Finish();
  notes.PrintLeftOut();
  // The summary is left out under -q, while the exit status still follows outcome.AllDone.
  if (!arguments.Quiet) {
    print(Plural(outcome.Written, "page", "pages") + " written, " + std::to_string(outcome.Kept) + " kept, " +
          std::to_string(outcome.Removed) + " removed: " + PrintableText(outcome.IndexPath) + "\n");
  }
  return outcome.AllDone ? 0 : 1;
}

}  // namespace tocsmith::cli
