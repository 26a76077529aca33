#include <cstdio>
#include <string>
#include <vector>

#include "arguments.h"
#include "engine_error.h"
#include "html.h"
#include "linked/linked_job.h"
#include "toc_file.h"

namespace {

void PrintLine(const std::string& line) {
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fputc('\n', stderr);
}

}  // namespace

int main(int argc, char** argv) {
  using namespace tocsmith;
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

  std::vector<std::string> tocLines;
  if (parsed->TocFile) {
    try {
      tocLines = cli::ReadTocFile(*parsed->TocFile);
    } catch (const EngineError& e) {
      PrintLine(std::string("tocsmith-cli: ") + e.what());
      return 2;
    }
  }

  const bool several = parsed->Inputs.size() > 1;
  bool allDone = true;
  for (const std::string& input : parsed->Inputs) {
    ConversionSettings settings{
        .InputPath = input,
        .OutputPath = parsed->Output ? *parsed->Output : cli::DefaultOutputPath(input),
        .TocLines = tocLines,
        .FindTopics = parsed->FindTopics,
    };
    const std::string prefix = several ? input + ": " : std::string();
    std::string lastText;
    auto showStatus = [&](std::string_view text) {
      lastText.assign(text);
      PrintLine(prefix + lastText);
    };
    if (parsed->DocumentStyle == cli::Style::Linked) {
      linked::LinkedSettings linkedSettings{.InputPath = settings.InputPath, .OutputPath = settings.OutputPath};
      if (parsed->RfcUrl) linkedSettings.RfcUrlTemplate = *parsed->RfcUrl;
      linked::LinkedJob::Start(std::move(linkedSettings), showStatus, nullptr).join();
    } else {
      Tocsmith::Start(std::move(settings), showStatus, nullptr).join();
    }
    if (lastText != status::Done) allDone = false;
  }
  return allDone ? 0 : 1;
}
