/*
 * Builds the expected standard output of tocsmith-cli runs for tests. Lines joins status lines,
 * each ended by a line feed. Prefixed tags every line of one input's text with that input's name.
 * The constants put together the status sequences for a run whose opening fails and for successful
 * runs in TOC, topic and linked modes.
 */
#pragma once

#include <string>
#include <vector>

namespace tocsmith::cli::testing {

// The lines as tocsmith-cli prints them, each ended by a line feed.
inline std::string Lines(const std::vector<std::string>& lines) {
  std::string text;
  // Every line, the last included, gets its own line feed, so an empty vector gives an empty
  // string and {"a","b"} gives "a\nb\n".
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

// The lines of one input as printed among several: each after its name.
inline std::string Prefixed(const std::string& name, const std::string& lines) {
  std::string out;
  size_t from = 0;
  // Steps from one line feed to the next; a final piece with no line feed is not copied, so
  // Prefixed("x", "a\nb") gives only "x: a\n".
  for (size_t at; (at = lines.find('\n', from)) != std::string::npos; from = at + 1) {
    // The length at + 1 - from keeps the line feed: for "a\n" with from 0 and at 1 it copies two
    // bytes.
    out += name + ": " + lines.substr(from, at + 1 - from);
  }
  return out;
}

// After the opening failure is reported, the run still prints the first generating phase before
// the general failure line.
inline const std::string OpeningFailed = Lines({"Assigning and creating files",
                                                "Something went wrong with Assigning and creating files :(",
                                                "Generating HTML/CSS code", "Something went wrong :("});
inline const std::vector<std::string> TocPhases = {
    "Generating HTML/CSS code", "Generating page navigation code", "Generating TOC links",
    "Marking the pages and topics", "Finishing up the code", "Closing files"};
// TOC mode reads the TOC into memory before the shared phases.
inline const std::string DoneToc =
    Lines({"Assigning and creating files", "Reading TOC into memory"}) + Lines(TocPhases) + "Done without errors!\n";
// Topic mode reads no TOC and has its own phase order.
inline const std::string DoneTopics =
    Lines({"Assigning and creating files", "Generating HTML/CSS code", "Generating page navigation code",
           "Generating TOC navigation code", "Searching for topics and creating the TOC", "Finishing up the code",
           "Closing files", "Done without errors!"});
inline const std::string DoneLinked =
    Lines({"Assigning and creating files", "Finding headings, pages and references", "Generating the linked page",
           "Closing files", "Done without errors!"});

}  // namespace tocsmith::cli::testing
