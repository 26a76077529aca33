/*
 * Collects the heading matches of navigation lines into TopicList; TocPass then writes one link
 * per topic and builds the matcher over their trimmed texts, which TopicStep needs, so TocPass
 * must come first.
 */
#include "classic/topic_finding.h"

#include "classic/line_prefilter.h"
#include "common/text.h"

namespace tocsmith {

void TopicFindingMode::NavigationStep(ConversionRun& run, std::string_view line) {
  if (const auto length = HeadingMatchLength(line)) run.TopicList.emplace_back(line.substr(0, *length));
}

void TopicFindingMode::TocPass(ConversionRun& run) {
  // From -1, the first increment gives 0 and opens the TOC; an empty list still gets TocClose.
  run.TopicNumber = -1;
  for (const std::string& topic : run.TopicList) {
    ++run.TopicNumber;
    if (run.TopicNumber == 0) run.Writer.WriteText(TocOpen());
    run.WriteTocLink(topic);
  }
  run.Writer.WriteText(TocClose(Variant()));

  std::vector<std::string_view> comparisonTexts;
  comparisonTexts.reserve(run.TopicList.size());
  for (const std::string& entry : run.TopicList) comparisonTexts.push_back(Trim(entry));
  topics_ = TopicMatcher(comparisonTexts);
}

bool TopicFindingMode::TopicStep(ConversionRun& run, std::string_view line) {
  const auto entry = topics_.FirstContained(line);
  if (!entry) return false;
  ++run.TopicNumber;
  // The anchor shows the stored topic, not the line.
  run.WriteTopicAnchor(run.TopicList[*entry]);
  return true;
}

}  // namespace tocsmith
