#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "arguments.h"
#include "conversion_job.h"
#include "library_command.h"
#include "common/engine_error.h"
#include "parallel_jobs.h"
#include "standard_input.h"
#include "status_report.h"
#include "toc_file.h"

namespace {

void WriteError(std::string_view text) { std::fwrite(text.data(), 1, text.size(), stderr); }

void PrintLine(const std::string& line) { WriteError(tocsmith::cli::PrintableText(line) + "\n"); }

}  // namespace

int main(int argc, char** argv) {
  using namespace tocsmith;
  // Each conversion takes and frees its read and write buffers; kept by the
  // allocator instead of handed back to the system, the next conversion gets
  // them without faulting in fresh pages. Setting one threshold fixes the
  // other, and buffers of 128 KiB and more (a read buffer holds a whole RFC,
  // up to 1 MiB) would otherwise be mapped and unmapped each time: both are
  // set.
  mallopt(M_TRIM_THRESHOLD, 64 << 20);
  mallopt(M_MMAP_THRESHOLD, 4 << 20);
  const std::vector<std::string> args(argv + 1, argv + argc);
  std::string error;
  const auto parsed = cli::ParseArguments(args, error);
  if (!parsed) {
    PrintLine("tocsmith-cli: " + error);
    std::fputs(cli::Usage, stderr);
    return 2;
  }
  if (parsed->Help) {
    std::fputs(cli::Usage, stdout);
    return 0;
  }
  if (parsed->Version) {
    std::puts("tocsmith-cli 1.0.0.0");
    return 0;
  }

  if (parsed->Library) return cli::RunLibrary(*parsed, ::isatty(STDERR_FILENO) == 1, WriteError);

  std::vector<std::string> tocLines;
  if (parsed->TocFile) {
    try {
      tocLines = cli::ReadTocFile(*parsed->TocFile);
    } catch (const EngineError& e) {
      PrintLine(std::string("tocsmith-cli: ") + e.what());
      return 2;
    }
  }

  std::optional<cli::StandardInputCopy> standardInput;
  if (std::ranges::count(parsed->Inputs, cli::StandardStreamName) > 0) {
    try {
      standardInput.emplace();
    } catch (const EngineError& e) {
      PrintLine(std::string("tocsmith-cli: ") + e.what());
      return 1;
    }
  }

  const auto jobs = cli::MakeJobs(*parsed, tocLines, standardInput ? standardInput->Path() : std::string());
  cli::StatusReport report(parsed->Inputs, parsed->Inputs.size() > 1, parsed->Quiet, WriteError);
  return cli::RunJobs(jobs, parsed->Jobs, report) ? 0 : 1;
}
