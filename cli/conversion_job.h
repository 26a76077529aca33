#pragma once

#include <string>
#include <vector>

#include "arguments.h"
#include "classic/conversion.h"

namespace tocsmith::cli {

// Everything one conversion of one input needs, in either style.
struct ConversionJob {
  std::string Name;  // the input as given: "-" for standard input
  DocumentStyle Style = DocumentStyle::Classic;
  std::string InputPath;   // a regular file: for "-", the copy of standard input
  std::string OutputPath;  // StandardOutputPath for standard output
  std::vector<std::string> TocLines;  // classic style, TOC-guided
  bool FindTopics = false;            // classic style
  std::string RfcUrl;                 // linked style
};

// The jobs the arguments ask for, in the order of the inputs.
// `standardInputCopy` is the file that holds standard input, for "-".
std::vector<ConversionJob> MakeJobs(const Arguments& arguments, const std::vector<std::string>& tocLines,
                                    const std::string& standardInputCopy);

// Runs the job on the calling thread and reports each status text through
// showStatus as it happens. Gives true when the conversion ended with "Done
// without errors!". Never throws; may be called on several threads at once
// for different jobs.
bool RunConversion(const ConversionJob& job, const ShowStatusFunction& showStatus);

}  // namespace tocsmith::cli
