#pragma once

#include "classic/conversion.h"
#include "classic/topic_matcher.h"

namespace tocsmith {

// Topic-finding mode: every line that HeadingPattern matches is a topic and a
// link (the match is found by HeadingMatchLength); every body line that
// contains a topic's text becomes its anchor.
class TopicFindingMode final : public ConversionMode {
 public:
  DocumentVariant Variant() const override { return DocumentVariant::TopicFinding; }
  void Prepare(ConversionRun&) override {}
  // Every line that HeadingPattern matches goes into TopicList.
  void NavigationStep(ConversionRun& run, std::string_view line) override;
  bool NavigatesUnindentedLines() const override { return true; }
  std::string_view TocPassStatus() const override { return "Generating TOC navigation code"; }
  void TocPass(ConversionRun& run) override;
  std::string_view MarkingPassStatus() const override { return "Searching for topics and creating the TOC"; }
  bool RewindsBeforeMarking() const override { return true; }
  bool TopicStep(ConversionRun& run, std::string_view line) override;
  bool FoundEveryTocEntry() const override { return true; }

 private:
  TopicMatcher topics_;
};

}  // namespace tocsmith
