#pragma once

#include <functional>
#include <string_view>
#include <thread>

namespace tocsmith {

// Reporting operations supplied by the front end. They are called on the
// job's thread; the front end carries them where it needs them.
using ShowStatusFunction = std::function<void(std::string_view text)>;
using EnableGenerateFunction = std::function<void()>;

// How a conversion routine ended; Execute turns it into the last status text.
enum class ConversionOutcome { Done, TocEntriesNotFound, Failed };

// The status texts every job shows, in the order they can appear. Each style
// adds the texts of its own phases.
namespace status {
inline constexpr std::string_view Ready = "Ready!";
inline constexpr std::string_view InitiatingThread = "Initiating thread";
inline constexpr std::string_view AssigningFiles = "Assigning and creating files";
inline constexpr std::string_view OpeningFailed = "Something went wrong with Assigning and creating files :(";
inline constexpr std::string_view ClosingFiles = "Closing files";
inline constexpr std::string_view ClosingFailed = "Something went wrong with closing files :(";
inline constexpr std::string_view Done = "Done without errors!";
inline constexpr std::string_view TocEntriesNotFound = "Done, but some TOC entries were not found :(";
inline constexpr std::string_view Failed = "Something went wrong :(";
}  // namespace status

// Starts a job of type Job (either style) on a thread of its own at once; the
// job object lives on that thread and is released when its Execute ends.
template <typename Job, typename Settings>
std::thread StartOnOwnThread(Settings settings, ShowStatusFunction showStatus, EnableGenerateFunction enableGenerate) {
  return std::thread([settings = std::move(settings), showStatus = std::move(showStatus),
                      enableGenerate = std::move(enableGenerate)]() mutable {
    Job job(std::move(settings), std::move(showStatus), std::move(enableGenerate));
    job.Execute();
  });
}

// A job's last acts: shows the outcome's text, then calls EnableGenerate.
// Whatever either throws is swallowed, so a job's thread never ends with an
// error.
void ReportOutcome(ConversionOutcome outcome, const ShowStatusFunction& showStatus,
                   const EnableGenerateFunction& enableGenerate) noexcept;

}  // namespace tocsmith
