#include "classic/toc_guided.h"

#include "classic/line_prefilter.h"
#include "common/text.h"

namespace tocsmith {

TocGuidedMode::TocGuidedMode() { tocLine_.RegEx(TocLinePattern); }

void TocGuidedMode::Prepare(ConversionRun& run) {
  run.ShowStatus("Reading TOC into memory");
  for (const std::string& line : run.Settings.TocLines) {
    if (line.empty()) continue;
    tocLine_.Subject(line);
    tocLine_.Match();
    // Without a match MatchedText throws: an unreadable TOC line ends the
    // reading here, and the entries taken so far stay.
    run.TopicList.emplace_back(RightTrim(tocLine_.MatchedText()));
  }
}

void TocGuidedMode::TocPass(ConversionRun& run) {
  run.Reader.Rewind();
  // Letter case does not count here: entries and lines are compared in upper
  // case.
  std::vector<std::string> comparisonTexts;
  comparisonTexts.reserve(run.TopicList.size());
  for (const std::string& entry : run.TopicList) {
    AppendUpperCase(comparisonTexts.emplace_back(), Trim(entry));
  }
  const TopicMatcher matcher(std::vector<std::string_view>(comparisonTexts.begin(), comparisonTexts.end()));
  const auto entryCount = static_cast<int32_t>(run.TopicList.size());
  std::string upperLine;
  const auto firstEntryIn = [&](std::string_view line) -> std::optional<size_t> {
    // Without entries there is nothing to find, and no need to copy the line.
    if (entryCount == 0) return std::nullopt;
    upperLine.clear();
    AppendUpperCase(upperLine, line);
    return matcher.FirstContained(upperLine);
  };
  bool linkWritten = false;
  run.TopicNumber = -1;
  for (;;) {
    const std::string_view line = run.Reader.ReadLine();
    if (const auto entry = firstEntryIn(line)) {
      if (*entry == 0) run.Writer.WriteText(TocOpen());
      ++run.TopicNumber;
      run.WriteTocLink(run.TopicList[*entry]);
      linkWritten = true;
    } else if (!linkWritten) {
      run.WritePlainLine(line);
    }
    if (run.TopicNumber + 1 == entryCount) break;
    if (run.Reader.AtEnd()) {
      foundEveryEntry_ = false;
      break;
    }
  }
  run.Writer.WriteText(TocClose(Variant()));
}

bool TocGuidedMode::TopicStep(ConversionRun& run, std::string_view line) {
  const auto length = HeadingMatchLength(line);
  if (!length) return false;
  ++run.TopicNumber;
  // The match is the whole line: show it where it stands.
  run.WriteTopicAnchor(line.substr(0, *length));
  return true;
}

}  // namespace tocsmith
