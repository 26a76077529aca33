#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <thread>

#include "common/job.h"
#include "linked/fragments.h"
#include "linked/rfc_targets.h"

namespace tocsmith::linked {

// The inputs of one conversion to the linked style.
struct LinkedSettings {
  std::string InputPath;
  std::string OutputPath;
  std::string RfcUrlTemplate = std::string(DefaultRfcUrl);  // "{n}" stands for the RFC's number
  // What the title calls the input when its header names no RFC and no
  // title; empty: the input file's name.
  std::string InputName = {};
  // Where links to other RFCs go; null: the template's addresses. Must
  // outlive the job.
  const RfcTargets* Targets = nullptr;
  // HTML written above the text, outside <main> (a library page's status
  // block); nothing when empty.
  std::string StatusBlock = {};
  // Style rules for it, written into the page's style sheet after the
  // page's own; nothing when empty.
  std::string StatusBlockStyle = {};
  // What the page's <meta name="generator"> says; none when empty.
  std::string Generator = {};
  // Called with the outline once the first reading has built it, before the
  // page is written, on the job's thread; nothing when empty.
  std::function<void(const Outline&)> OutlineRead = {};
};

namespace status {
inline constexpr std::string_view ReadingOutline = "Finding headings, pages and references";
inline constexpr std::string_view WritingPage = "Generating the linked page";
}  // namespace status

// One conversion of an RFC text file into the linked style: a page whose
// headings, pages and references carry ids and whose references are links.
// Reads the input twice: once for its outline, once to write it.
class LinkedJob {
 public:
  LinkedJob(LinkedSettings settings, ShowStatusFunction showStatus, EnableGenerateFunction enableGenerate);

  // Starts a job on a thread of its own at once; the caller joins or detaches.
  static std::thread Start(LinkedSettings settings, ShowStatusFunction showStatus,
                           EnableGenerateFunction enableGenerate);

  // Converts, shows the outcome text ("Done without errors!" or "Something
  // went wrong :(") and calls EnableGenerate as its last act. Never throws.
  void Execute() noexcept;

  // The conversion itself; errors outside its opening and closing blocks
  // escape to the caller.
  ConversionOutcome Convert();

  // Why the last Execute or Convert failed: the error's text, which names
  // the file and the system's reason; empty when it did not fail.
  const std::string& Failure() const noexcept { return failure_; }

 private:
  LinkedSettings settings_;
  std::string failure_;
  ShowStatusFunction showStatus_;
  EnableGenerateFunction enableGenerate_;
};

// The document's title: "RFC 3261: SIP: Session Initiation Protocol", the
// title or "RFC 3261" alone when the header gives only one, else the input's
// name (`inputName`, or the file name of `inputPath` when that is empty).
std::string DocumentTitle(const Outline& outline, std::string_view inputPath, std::string_view inputName = {});

}  // namespace tocsmith::linked
