#pragma once

#include <string>
#include <string_view>
#include <thread>

#include "common/fragment_writer.h"
#include "common/job.h"
#include "common/line_reader.h"
#include "linked/fragments.h"
#include "linked/rfc_targets.h"

namespace tocsmith::linked {

// What a page of a library adds to a linked page: where its links to other
// RFCs go, a block above its text, a generator mark. A plain linked page has
// none. Called on the thread that writes the page.
class PageDecoration {
 public:
  virtual ~PageDecoration() = default;
  // Where links to other RFCs go.
  virtual const RfcTargets& Targets() const = 0;
  // HTML written above the text, outside <main> (a library page's status
  // block); nothing when empty.
  virtual std::string StatusBlock() const = 0;
  // Style rules for that block, written into the page's style sheet after
  // the page's own; nothing when empty.
  virtual std::string StatusBlockStyle() const = 0;
  // What the page's <meta name="generator"> says; none when empty.
  virtual std::string Generator() const = 0;
  // HTML put at the end of the heading whose id is `headingId`, inside it
  // and so inside <main>; it must add no text there (empty elements only).
  // Nothing for most headings.
  virtual std::string HeadingMarks(std::string_view /*headingId*/) const { return {}; }
  // HTML written right after </main>, outside it; nothing when empty.
  virtual std::string AfterMain() const { return {}; }
};

// The inputs of one conversion to the linked style.
struct LinkedSettings {
  std::string InputPath;
  std::string OutputPath;
  std::string RfcUrlTemplate = std::string(DefaultRfcUrl);  // "{n}" stands for the RFC's number
  // What the title calls the input when its header names no RFC and no
  // title; empty: the input file's name.
  std::string InputName = {};
  // What a library adds to the page; null: a plain linked page, its links to
  // other RFCs going to the template's addresses. Must outlive the job.
  const PageDecoration* Decoration = nullptr;
};

namespace status {
inline constexpr std::string_view ReadingOutline = "Finding headings, pages and references";
inline constexpr std::string_view WritingPage = "Generating the linked page";
}  // namespace status

// One conversion of an RFC text file into the linked style: a page whose
// headings, pages and references carry ids and whose references are links.
// Reads the input twice, opened once: once for its outline, once to write
// it.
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

// The two stages of a conversion, for a caller that drives them itself: a
// library writes a page once the pages it links to are known. Neither is
// thread-safe for one reader; both throw EngineError.

// The outline of the text `reader` gives, opened raw at its first byte, read
// to its end.
Outline BuildOutline(LineReader& reader);

// Writes the linked page of the text `reader` holds, whose outline is
// `outline`, to `writer`: rewinds the reader and reads the text again (in
// memory when the reader holds the whole file). `decoration` may be null;
// links go to `rfcUrlTemplate`'s addresses without one.
void WritePage(LineReader& reader, const Outline& outline, std::string_view title, const PageDecoration* decoration,
               std::string_view rfcUrlTemplate, FragmentWriter& writer);

// The document's title: "RFC 3261: SIP: Session Initiation Protocol", the
// title or "RFC 3261" alone when the header gives only one, else the input's
// name (`inputName`, or the file name of `inputPath` when that is empty).
std::string DocumentTitle(const Outline& outline, std::string_view inputPath, std::string_view inputName = {});

}  // namespace tocsmith::linked
