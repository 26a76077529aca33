#pragma once

#include <thread>

#include "classic/conversion.h"

namespace tocsmith {

// How a conversion routine ended; Execute turns it into the last status text.
enum class ConversionOutcome { Done, TocEntriesNotFound, Failed };

// The status texts of a job, in the order they can appear.
namespace status {
inline constexpr std::string_view Ready = "Ready!";
inline constexpr std::string_view InitiatingThread = "Initiating thread";
inline constexpr std::string_view AssigningFiles = "Assigning and creating files";
inline constexpr std::string_view OpeningFailed = "Something went wrong with Assigning and creating files :(";
inline constexpr std::string_view GeneratingHead = "Generating HTML/CSS code";
inline constexpr std::string_view GeneratingNavigation = "Generating page navigation code";
inline constexpr std::string_view FinishingUp = "Finishing up the code";
inline constexpr std::string_view ClosingFiles = "Closing files";
inline constexpr std::string_view ClosingFailed = "Something went wrong with closing files :(";
inline constexpr std::string_view Done = "Done without errors!";
inline constexpr std::string_view TocEntriesNotFound = "Done, but some TOC entries were not found :(";
inline constexpr std::string_view Failed = "Something went wrong :(";
}  // namespace status

// A job's last acts: shows the outcome's text, then calls EnableGenerate.
// Whatever either throws is swallowed, so a job's thread never ends with an
// error.
void ReportOutcome(ConversionOutcome outcome, const ShowStatusFunction& showStatus,
                   const EnableGenerateFunction& enableGenerate) noexcept;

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
