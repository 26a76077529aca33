/*
 * Turns the parsed arguments into one job per input, and runs a job by choosing the linked or
 * classic converter from its style. Success is judged from the last status text the conversion
 * reports.
 */
#include "conversion_job.h"

#include "common/fragment_writer.h"
#include "classic/html.h"
#include "linked/linked_job.h"

namespace tocsmith::cli {

std::vector<ConversionJob> MakeJobs(const Arguments& arguments, const std::vector<std::string>& tocLines,
                                    const std::string& standardInputCopy) {
  std::vector<ConversionJob> jobs;
  for (const std::string& input : arguments.Inputs) {
    const bool fromStandardInput = input == StandardStreamName;
    // -o applies to any input. Without it, standard input goes to standard output and a file goes
    // to its DefaultOutputPath. A '-' output then becomes StandardOutputPath.
    std::string output =
        arguments.Output.value_or(fromStandardInput ? StandardStreamName : DefaultOutputPath(input));
    if (output == StandardStreamName) output = StandardOutputPath;
    jobs.push_back({
        .Name = input,
        .Style = arguments.Style,
        .InputPath = fromStandardInput ? standardInputCopy : input,
        .OutputPath = std::move(output),
        .TocLines = tocLines,
        .FindTopics = arguments.FindTopics,
        .RfcUrl = arguments.RfcUrl.value_or(std::string(linked::DefaultRfcUrl)),
    });
  }
  return jobs;
}

bool RunConversion(const ConversionJob& job, const ShowStatusFunction& showStatus) {
  std::string lastText;
  // Wraps showStatus to remember the latest text. The job counts as done only if the very last
  // text equals status::Done. Each call has its own lastText, so concurrent jobs do not share it.
  const ShowStatusFunction report = [&](std::string_view text) {
    lastText.assign(text);
    showStatus(text);
  };
  if (job.Style == DocumentStyle::Linked) {
    // Standard input reaches the job as a private copy, whose name means
    // nothing to the reader.
    const std::string inputName = job.Name == StandardStreamName ? "standard input" : "";
    linked::LinkedJob conversion({job.InputPath, job.OutputPath, job.RfcUrl, inputName}, report, nullptr);
    conversion.Execute();
  } else {
    Tocsmith conversion(
        {
            .InputPath = job.InputPath,
            .OutputPath = job.OutputPath,
            .TocLines = job.TocLines,
            .FindTopics = job.FindTopics,
        },
        report, nullptr);
    conversion.Execute();
  }
  return lastText == status::Done;
}

}  // namespace tocsmith::cli
