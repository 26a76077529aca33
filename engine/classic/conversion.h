#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "classic/document.h"
#include "classic/pattern.h"
#include "common/fragment_writer.h"
#include "common/job.h"
#include "common/line_reader.h"

namespace tocsmith {

// The four inputs of one job, fixed when it is created.
struct ConversionSettings {
  std::string InputPath;
  std::string OutputPath;
  std::vector<std::string> TocLines;  // UTF-8, used in TOC-guided mode only
  bool FindTopics = false;
};

// Working state of one conversion run: created by the running routine and
// gone when it returns.
struct ConversionRun {
  ConversionRun(const ConversionSettings& settings, const ShowStatusFunction& showStatus)
      : Settings(settings), ShowStatus(showStatus) {}

  // Writes text from the input or the TOC escaped, then `after` (a fragment,
  // ASCII) as it is.
  // Long texts go out in bounded pieces, so a huge line is never copied
  // whole.
  void WriteInputText(std::string_view text, std::string_view after = {});
  // Writes the line the reader gave last as a plain line: escaped, followed
  // by CR LF.
  void WritePlainLine(std::string_view line);
  void WriteTocLink(std::string_view topicText);      // numbered with TopicNumber
  void WriteTopicAnchor(std::string_view topicText);  // numbered with TopicNumber

  const ConversionSettings& Settings;
  const ShowStatusFunction& ShowStatus;
  LineReader Reader;
  FragmentWriter Writer;
  PatternObject PageMarker;
  PatternObject DateLine;
  std::vector<std::string> TopicList;
  int32_t PageNumber = 0;
  int32_t TopicNumber = -1;
  std::string LineBuffer;  // reused for every piece written, to spare allocations
};

// What a conversion mode supplies to the shared skeleton of passes.
class ConversionMode {
 public:
  virtual ~ConversionMode() = default;

  virtual DocumentVariant Variant() const = 0;
  // The last step of the opening block; may throw.
  virtual void Prepare(ConversionRun& run) = 0;
  // Sees each line of the page navigation pass, the first reading of the
  // whole input: a mode that needs the whole text before its table of
  // contents takes it here rather than reading the input once more.
  virtual void NavigationStep(ConversionRun& run, std::string_view line) = 0;
  // Which lines NavigationStep needs: none (false), or every line that does
  // not begin with two blanks (true: the others can be no heading). The pass
  // reads only these and the lines that may hold a page marker.
  virtual bool NavigatesUnindentedLines() const = 0;
  virtual std::string_view TocPassStatus() const = 0;
  // Writes the table of contents, rewinding the input first if it reads it,
  // and ends with TocClose.
  virtual void TocPass(ConversionRun& run) = 0;
  virtual std::string_view MarkingPassStatus() const = 0;
  virtual bool RewindsBeforeMarking() const = 0;
  // Gives true when it wrote a TopicAnchor for the line.
  virtual bool TopicStep(ConversionRun& run, std::string_view line) = 0;
  // False when the table of contents lacks links it should have had.
  virtual bool FoundEveryTocEntry() const = 0;
};

}  // namespace tocsmith
