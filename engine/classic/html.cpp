#include "classic/html.h"

#include <exception>

#include "classic/line_prefilter.h"
#include "classic/toc_guided.h"
#include "classic/topic_finding.h"

namespace tocsmith {
namespace {

// Writes the line of the pattern's last match with the match replaced. The
// text around the match comes from the input and is escaped; the replacement
// is a fragment and is not. The pieces are written where they stand rather
// than assembled into a changed copy of the line.
void WriteReplacedLine(ConversionRun& run, const PatternObject& pattern, std::string_view replacement) {
  const std::string_view line = pattern.Subject();
  const size_t start = pattern.MatchedOffset() - 1;
  run.WriteInputText(line.substr(0, start));
  run.Writer.WriteText(replacement);
  run.WriteInputText(line.substr(start + pattern.MatchedLength()));
}

// Most lines hold no page marker; the prefilter spares them the pattern,
// which could not match them anyway.
bool PageStep(ConversionRun& run, std::string_view line) {
  if (!run.Reader.LastLineMayHoldBracket() || !MayHoldPageMarker(line)) return false;
  run.PageMarker.Subject(line);
  if (!run.PageMarker.Match()) return false;
  ++run.PageNumber;
  run.Writer.WriteText(PageBreakBar());
  WriteReplacedLine(run, run.PageMarker, PageAnchor(run.PageNumber));
  return true;
}

// The date ends the line and the span carries no line end, so the next piece
// written continues this output line.
bool DateStep(ConversionRun& run, std::string_view line) {
  const auto dateStart = DateStartAtLineEnd(line);
  if (!dateStart) return false;
  run.DateLine.Subject(line);
  run.DateLine.Start(*dateStart + 1);
  if (!run.DateLine.Match()) return false;
  WriteReplacedLine(run, run.DateLine, DateSpan(run.DateLine.MatchedText()));
  return true;
}

}  // namespace

Tocsmith::Tocsmith(ConversionSettings settings, ShowStatusFunction showStatus, EnableGenerateFunction enableGenerate)
    : settings_(std::move(settings)), showStatus_(std::move(showStatus)), enableGenerate_(std::move(enableGenerate)) {
  if (!showStatus_) showStatus_ = [](std::string_view) {};
  if (!enableGenerate_) enableGenerate_ = [] {};
}

std::thread Tocsmith::Start(ConversionSettings settings, ShowStatusFunction showStatus,
                            EnableGenerateFunction enableGenerate) {
  return StartOnOwnThread<Tocsmith>(std::move(settings), std::move(showStatus), std::move(enableGenerate));
}

void Tocsmith::Execute() noexcept {
  auto outcome = ConversionOutcome::Failed;
  try {
    outcome = settings_.FindTopics ? ConvertFindingTopics() : ConvertWithTOC();
  } catch (...) {
    // The routine has unwound: its files are closed and its objects released.
  }
  ReportOutcome(outcome, showStatus_, enableGenerate_);
}

ConversionOutcome Tocsmith::ConvertWithTOC() {
  TocGuidedMode mode;
  return Convert(mode);
}

ConversionOutcome Tocsmith::ConvertFindingTopics() {
  TopicFindingMode mode;
  return Convert(mode);
}

ConversionOutcome Tocsmith::Convert(ConversionMode& mode) {
  ConversionRun run(settings_, showStatus_);
  bool blockFailed = false;
  try {
    run.ShowStatus(status::AssigningFiles);
    run.Reader.Open(settings_.InputPath);
    run.Writer.Create(settings_.OutputPath, run.Reader.Identity());
    mode.Prepare(run);
  } catch (const std::exception&) {
    run.ShowStatus(status::OpeningFailed);
    blockFailed = true;
  }

  run.ShowStatus(status::GeneratingHead);
  run.Writer.WriteText(DocumentHead(mode.Variant()));

  run.ShowStatus(status::GeneratingNavigation);
  run.PageNumber = 0;
  PageNavigationPass(run, mode);
  run.Writer.WriteText(NavigationClose(mode.Variant()));

  run.ShowStatus(mode.TocPassStatus());
  mode.TocPass(run);

  run.PageNumber = 0;
  run.TopicNumber = -1;
  run.ShowStatus(mode.MarkingPassStatus());
  if (mode.RewindsBeforeMarking()) run.Reader.Rewind();
  MarkingPass(run, mode);

  run.ShowStatus(status::FinishingUp);
  run.Writer.WriteText(DocumentTail());

  run.ShowStatus(status::ClosingFiles);
  try {
    run.Reader.Close();
    run.Writer.Close();
  } catch (const std::exception&) {
    run.ShowStatus(status::ClosingFailed);
    blockFailed = true;
  }
  if (blockFailed) return ConversionOutcome::Failed;
  return mode.FoundEveryTocEntry() ? ConversionOutcome::Done : ConversionOutcome::TocEntriesNotFound;
}

void Tocsmith::PageNavigationPass(ConversionRun& run, ConversionMode& mode) {
  run.PageMarker.RegEx(PageMarkerPattern);
  const bool unindented = mode.NavigatesUnindentedLines();
  do {
    // A page marker holds a '[', and no heading begins with two blanks.
    if (!(unindented ? run.Reader.SkipIndentedLinesWithoutBracket() : run.Reader.SkipLinesWithout('['))) break;
    const std::string_view line = run.Reader.ReadLine();
    mode.NavigationStep(run, line);
    if (!run.Reader.LastLineMayHoldBracket() || !MayHoldPageMarker(line)) continue;
    run.PageMarker.Subject(line);
    if (run.PageMarker.Match()) {
      ++run.PageNumber;
      run.Writer.WriteText(NavigationButton(run.PageNumber));
    }
  } while (!run.Reader.AtEnd());
}

void Tocsmith::MarkingPass(ConversionRun& run, ConversionMode& mode) {
  run.DateLine.RegEx(DateLinePattern);
  do {
    const std::string_view line = run.Reader.ReadLine();
    if (PageStep(run, line) || DateStep(run, line) || mode.TopicStep(run, line)) continue;
    run.WritePlainLine(line);
  } while (!run.Reader.AtEnd());
}

}  // namespace tocsmith
