#pragma once

#include <thread>

#include "classic/conversion.h"
#include "common/job.h"

namespace tocsmith {

// The status texts of the classic job's own phases.
namespace status {
inline constexpr std::string_view GeneratingHead = "Generating HTML/CSS code";
inline constexpr std::string_view GeneratingNavigation = "Generating page navigation code";
inline constexpr std::string_view FinishingUp = "Finishing up the code";
}  // namespace status

// One conversion job: turns the RFC text file of its settings into one HTML
// file and reports every phase through ShowStatus.
class Tocsmith {
 public:
  Tocsmith(ConversionSettings settings, ShowStatusFunction showStatus, EnableGenerateFunction enableGenerate);

  // Starts a job on a thread of its own at once; the job object lives on that
  // thread and is released when Execute ends. The caller joins or detaches.
  static std::thread Start(ConversionSettings settings, ShowStatusFunction showStatus,
                           EnableGenerateFunction enableGenerate);

  // Runs the mode the settings ask for, shows the outcome text and calls
  // EnableGenerate as its last act. Never throws: an error that escapes the
  // routine ends it with "Something went wrong :(" after both files have been
  // closed.
  void Execute() noexcept;

  // The two conversion routines. Errors outside their two guarded blocks
  // escape to the caller.
  ConversionOutcome ConvertWithTOC();
  ConversionOutcome ConvertFindingTopics();

 private:
  ConversionOutcome Convert(ConversionMode& mode);
  void PageNavigationPass(ConversionRun& run, ConversionMode& mode);
  void MarkingPass(ConversionRun& run, ConversionMode& mode);

  ConversionSettings settings_;
  ShowStatusFunction showStatus_;
  EnableGenerateFunction enableGenerate_;
};

}  // namespace tocsmith
