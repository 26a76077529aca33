/*
 * Converts one RFC text file into a linked page, either as a job on a thread of its own or as two
 * stages that a caller drives itself. Execute wraps Convert so that no exception leaves it, and
 * records why a run failed in failure_. Convert opens the reader and writer and builds the outline
 * in a first pass with BuildOutline. WritePage then rewinds the same reader and writes the page in
 * a second pass, using the finished outline for both the page head and the body.
 */
#include "linked/linked_job.h"

#include <exception>
#include <filesystem>

#include "common/fragment_writer.h"
#include "common/line_reader.h"
#include "linked/body_writer.h"
#include "linked/outline.h"

namespace tocsmith::linked {

LinkedJob::LinkedJob(LinkedSettings settings, ShowStatusFunction showStatus, EnableGenerateFunction enableGenerate)
    : settings_(std::move(settings)), showStatus_(std::move(showStatus)), enableGenerate_(std::move(enableGenerate)) {
  // Empty callbacks become no-ops, so every later call can skip a null check.
  if (!showStatus_) showStatus_ = [](std::string_view) {};
  if (!enableGenerate_) enableGenerate_ = [] {};
}

std::thread LinkedJob::Start(LinkedSettings settings, ShowStatusFunction showStatus,
                             EnableGenerateFunction enableGenerate) {
  return StartOnOwnThread<LinkedJob>(std::move(settings), std::move(showStatus), std::move(enableGenerate));
}

void LinkedJob::Execute() noexcept {
  // Stays Failed when Convert throws, so ReportOutcome still runs and reports the failure.
  auto outcome = ConversionOutcome::Failed;
  try {
    outcome = Convert();
  } catch (const std::exception& e) {
    // Convert has unwound: its files are closed.
    failure_ = e.what();
  } catch (...) {
    failure_ = "an unknown error";
  }
  ReportOutcome(outcome, showStatus_, enableGenerate_);
}

ConversionOutcome LinkedJob::Convert() {
  // Cleared first so that a failure from an earlier run does not outlive a successful one.
  failure_.clear();
  LineReader reader;
  FragmentWriter writer;
  // A throw from any of these steps counts as an opening failure; errors from the two passes below
  // escape to Execute instead.
  try {
    showStatus_(tocsmith::status::AssigningFiles);
    reader.Open(settings_.InputPath);
    reader.SetRaw(true);
    writer.Create(settings_.OutputPath, reader.Identity());
  } catch (const std::exception& e) {
    failure_ = e.what();
    showStatus_(tocsmith::status::OpeningFailed);
    return ConversionOutcome::Failed;
  }

  showStatus_(status::ReadingOutline);
  const Outline outline = BuildOutline(reader);

  showStatus_(status::WritingPage);
  WritePage(reader, outline, DocumentTitle(outline, settings_.InputPath, settings_.InputName), settings_.Decoration,
            settings_.RfcUrlTemplate, writer);

  showStatus_(tocsmith::status::ClosingFiles);
  try {
    reader.Close();
    writer.Close();
  } catch (const std::exception& e) {
    failure_ = e.what();
    showStatus_(tocsmith::status::ClosingFailed);
    return ConversionOutcome::Failed;
  }
  return ConversionOutcome::Done;
}

Outline BuildOutline(LineReader& reader) {
  OutlineBuilder builder(reader.OpenedSize());
  // The first line is read before AtEnd is checked, so the builder gets at least one Add call.
  do {
    const std::string_view line = reader.ReadLine();
    builder.Add(line, reader.LastLineIsAscii(), reader.LastLineMayHoldBracket());
  } while (!reader.AtEnd());
  return builder.Finish();
}

void WritePage(LineReader& reader, const Outline& outline, std::string_view title, const PageDecoration* decoration,
               std::string_view rfcUrlTemplate, FragmentWriter& writer) {
  if (decoration) {
    writer.WriteBytes(LinkedDocumentHead(title, outline, decoration->StatusBlock(), decoration->StatusBlockStyle(),
                                          decoration->Generator()));
  } else {
    writer.WriteBytes(LinkedDocumentHead(title, outline));
  }
  // Declared outside the conditional so that it lives as long as body, which is handed a reference
  // to it when there is no decoration.
  const TemplateRfcTargets templateTargets(rfcUrlTemplate);
  BodyWriter body(outline, decoration ? decoration->Targets() : templateTargets, decoration);
  writer.WriteInPlace([&body](std::string& out) { body.Begin(out); });
  // The first pass left the reader at its end; the second pass reads again from the first byte.
  reader.Rewind();
  do {
    const std::string_view line = reader.ReadLine();
    writer.WriteInPlace([&](std::string& out) { body.Add(line, out, reader.LastLineIsAscii()); });
  } while (!reader.AtEnd());
  writer.WriteInPlace([&body](std::string& out) { body.End(out); });
  const std::string afterMain = decoration ? decoration->AfterMain() : std::string();
  // With HTML after main, the tail is split so that HTML lands right after the closing of main:
  // LinkedMainClosing first, which the tail must begin with, then the extra HTML, then the rest of
  // the tail.
  if (afterMain.empty()) {
    writer.WriteBytes(LinkedDocumentTail);
  } else {
    writer.WriteBytes(LinkedMainClosing);
    writer.WriteBytes(afterMain);
    writer.WriteBytes(LinkedDocumentTail.substr(LinkedMainClosing.size()));
  }
}

// With RfcNumber "3261" and Title "SIP: Session Initiation Protocol" this gives "RFC 3261: SIP:
// Session Initiation Protocol". With neither and an empty inputName, "/in/rfc3261.txt" gives
// "rfc3261.txt".
std::string DocumentTitle(const Outline& outline, std::string_view inputPath, std::string_view inputName) {
  const std::string number = outline.RfcNumber.empty() ? std::string() : "RFC " + outline.RfcNumber;
  if (!number.empty() && !outline.Title.empty()) return number + ": " + outline.Title;
  if (!outline.Title.empty()) return outline.Title;
  if (!number.empty()) return number;
  if (!inputName.empty()) return std::string(inputName);
  return std::filesystem::path(inputPath).filename().string();
}

}  // namespace tocsmith::linked
