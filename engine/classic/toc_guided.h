#pragma once

#include "classic/conversion.h"
#include "classic/topic_matcher.h"

namespace tocsmith {

// TOC-guided mode: the user's TOC lines become the links, the RFC's own table
// of contents is replaced by them, and HeadingPattern marks the headings (its
// match found by HeadingMatchLength).
class TocGuidedMode final : public ConversionMode {
 public:
  TocGuidedMode();
  DocumentVariant Variant() const override { return DocumentVariant::TocGuided; }
  // Shows "Reading TOC into memory" and fills TopicList from the TOC lines;
  // throws at the first non-empty line that TocLinePattern does not match.
  void Prepare(ConversionRun& run) override;
  void NavigationStep(ConversionRun&, std::string_view) override {}
  bool NavigatesUnindentedLines() const override { return false; }
  std::string_view TocPassStatus() const override { return "Generating TOC links"; }
  void TocPass(ConversionRun& run) override;
  std::string_view MarkingPassStatus() const override { return "Marking the pages and topics"; }
  bool RewindsBeforeMarking() const override { return false; }
  bool TopicStep(ConversionRun& run, std::string_view line) override;
  bool FoundEveryTocEntry() const override { return foundEveryEntry_; }

 private:
  PatternObject tocLine_;
  bool foundEveryEntry_ = true;
};

}  // namespace tocsmith
