/*
 * Runs a whole conversion on arbitrary fuzz bytes and checks the output against what the input
 * alone predicts. CheckConversion splits the data into option bits, a table-of-contents block and
 * the input, and runs the library, search and search-word checks on the input. It then writes the
 * input to a per-process temporary file and runs either a linked job or a classic Tocsmith job on
 * it. JobReport records the job's status texts and its EnableGenerate call. The remaining helpers
 * rebuild lines, page markers, the <main> text and link targets without the engine's code, so any
 * mismatch fails a Require.
 */
#include "conversion_check.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "common/code_page.h"
#include "classic/html.h"
#include "linked/linked_job.h"
#include "library_check.h"
#include "search_words_check.h"
#include "require.h"

namespace tocsmith::fuzz {
namespace {

// The process id keeps fuzzers running side by side on separate files.
std::string TempPath(const char* name) {
  return (std::filesystem::temp_directory_path() / (std::string(name) + "-" + std::to_string(::getpid()))).string();
}

std::string ReadAll(const std::string& path) {
  // A file that cannot be opened reads as empty.
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The input's lines, split independently of the engine's reader: LF or CR LF
// end a line, other CRs vanish, Ctrl-Z cuts a line and ends the input at the
// start of one; at least one line.
std::vector<std::string> SplitLines(std::string_view bytes) {
  std::vector<std::string> lines;
  size_t at = 0;
  do {
    std::string line;
    // Reached only for input that starts with Ctrl-Z, which gives one empty line; empty input also
    // gives one empty line.
    if (at < bytes.size() && bytes[at] == '\x1A') {
      lines.push_back(line);
      break;
    }
    while (at < bytes.size() && bytes[at] != '\n' && bytes[at] != '\x1A') {
      if (bytes[at] != '\r') line.push_back(bytes[at]);
      ++at;
    }
    // A Ctrl-Z inside a line cuts it and skips the rest up to the next LF or Ctrl-Z:
    // "ab\x1Acd\nef" gives "ab" and "ef".
    if (at < bytes.size() && bytes[at] == '\x1A') {
      ++at;
      while (at < bytes.size() && bytes[at] != '\n' && bytes[at] != '\x1A') ++at;
    }
    if (at < bytes.size() && bytes[at] == '\n') ++at;
    lines.push_back(line);
  } while (at < bytes.size() && bytes[at] != '\x1A');
  return lines;
}

bool IsWord(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// "[" word characters, white space, digits "]" anywhere in the line.
bool HoldsPageMarker(std::string_view line) {
  for (size_t open = line.find('['); open != std::string_view::npos; open = line.find('[', open + 1)) {
    size_t at = open + 1;
    // Advances `at` over one class and tells whether it took a byte. The chain runs the classes in
    // order from just after '[': "[Page 12]" matches, "[Page12]" fails because digits are word
    // bytes, and "[Page 12 ]" fails too.
    const auto run = [&](bool (*is)(char)) {
      const size_t from = at;
      while (at < line.size() && is(line[at])) ++at;
      return at > from;
    };
    if (run(IsWord) && run(IsSpace) && run(IsDigit) && at < line.size() && line[at] == ']') return true;
  }
  return false;
}

size_t Count(std::string_view text, std::string_view what) {
  size_t count = 0;
  // Matches do not overlap, since the search resumes after each one: "aaa" holds "aa" once.
  for (size_t at = text.find(what); at != std::string_view::npos; at = text.find(what, at + what.size())) ++count;
  return count;
}

// The mask picks the last two code points of every plane, such as U+FFFE and U+10FFFF.
bool IsNoncharacter(char32_t c) { return (c >= 0xFDD0 && c <= 0xFDEF) || (c & 0xFFFE) == 0xFFFE; }

// The text a linked document's <main> must hold for `input`, worked out
// from the input alone: UTF-8 when every line is, else the code page; form
// feeds at a line's start gone; controls HTML cannot carry as their pictures,
// C1 controls and noncharacters as U+FFFD; every line ended by LF.
std::string ExpectedMainText(std::string_view input) {
  // The encoding is chosen for the whole input: one invalid line sends every line through the code
  // page.
  std::vector<std::string> lines = SplitLines(input);
  bool utf8 = true;
  for (const std::string& line : lines) utf8 = utf8 && IsValidUtf8(line);
  std::string text;
  // A byte-order mark is no part of the first line: dropped from UTF-8, its
  // three characters kept ahead of the line in the code page.
  if (lines.front().starts_with("\xEF\xBB\xBF")) {
    if (!utf8) AppendCodePageAsUtf8("\xEF\xBB\xBF", text);
    lines.front().erase(0, 3);
  }
  for (const std::string& raw : lines) {
    std::string line;
    if (utf8) line = raw;
    else AppendCodePageAsUtf8(raw, line);
    size_t at = 0;
    while (at < line.size() && line[at] == '\f') ++at;
    while (at < line.size()) {
      const size_t from = at;
      const char32_t c = NextCodePoint(line, at);
      // DEL and C0 controls other than tab and form feed become Control Pictures: 0x00 becomes
      // U+2400 and DEL becomes U+2421.
      if (c == 0x7F) AppendUtf8(text, 0x2421);
      else if (c < 0x20 && c != '\t' && c != '\f') AppendUtf8(text, 0x2400 + c);
      else if ((c >= 0x80 && c <= 0x9F) || IsNoncharacter(c)) AppendUtf8(text, 0xFFFD);
      else text.append(line, from, at - from);
    }
    text.push_back('\n');
  }
  return text;
}

// The text of <main>: tags dropped, character references decoded.
std::string MainText(std::string_view document) {
  const size_t begin = document.find("<main>");
  const size_t end = document.find("</main>");
  // Only the first <main> and the first </main> count, and either missing or out of order stops
  // the run.
  Require(begin != std::string_view::npos && end != std::string_view::npos && begin < end, "one <main>");
  std::string text;
  for (size_t at = begin + 6; at < end; ++at) {
    if (document[at] == '<') {
      // Jump to the tag's '>'; the loop's increment then steps past it.
      at = document.find('>', at);
    } else if (document[at] == '&') {
      const size_t semicolon = document.find(';', at);
      const std::string_view name = document.substr(at + 1, semicolon - at - 1);
      // Any other reference, numeric ones included, fails the check.
      Require(name == "amp" || name == "lt" || name == "gt" || name == "quot", "a known character reference");
      text += name == "amp" ? '&' : name == "lt" ? '<' : name == "gt" ? '>' : '"';
      at = semicolon;
    } else {
      text.push_back(document[at]);
    }
  }
  return text;
}

// Every href="#x" in a tag has a tag with id="x". Text never holds a tag: its
// '<' is escaped.
bool EveryInternalLinkLands(std::string_view document) {
  std::set<std::string, std::less<>> ids;
  std::vector<std::string> targets;
  // Returns the first value of `name` up to its closing quote; the leading space keeps "data-id="
  // from counting as an id.
  const auto attribute = [](std::string_view tag, std::string_view name) -> std::optional<std::string_view> {
    const size_t at = tag.find(name);
    if (at == std::string_view::npos) return std::nullopt;
    const size_t begin = at + name.size();
    return tag.substr(begin, tag.find('"', begin) - begin);
  };
  for (size_t open = document.find('<'); open != std::string_view::npos; open = document.find('<', open + 1)) {
    const std::string_view tag = document.substr(open, document.find('>', open) - open);
    if (const auto id = attribute(tag, " id=\"")) ids.emplace(*id);
    if (const auto href = attribute(tag, " href=\"#")) targets.emplace_back(*href);
  }
  // Targets are checked only after every tag is read, so a link may come before its target.
  for (const std::string& target : targets) {
    if (ids.count(target) == 0) return false;
  }
  return true;
}

// What a job reported: its status texts, and that EnableGenerate came once
// and last.
class JobReport {
 public:
  ShowStatusFunction ShowStatus() {
    // The callbacks capture `this`, so the report must outlive the job that calls them.
    return [this](std::string_view text) {
      Require(enabled_ == 0, "a status after EnableGenerate");
      statuses_.emplace_back(text);
    };
  }
  EnableGenerateFunction EnableGenerate() {
    return [this] { ++enabled_; };
  }
  // The status texts, once the job has ended.
  const std::vector<std::string>& Statuses() const {
    // Reading the statuses asserts that EnableGenerate came exactly once.
    Require(enabled_ == 1, "EnableGenerate called once, last");
    Require(!statuses_.empty(), "status texts shown");
    return statuses_;
  }

 private:
  std::vector<std::string> statuses_;
  int enabled_ = 0;
};

void CheckLinkedConversion(const std::string& inputPath, const std::string& outputPath, std::string_view input) {
  JobReport report;
  linked::LinkedJob({inputPath, outputPath}, report.ShowStatus(), report.EnableGenerate()).Execute();
  Require(report.Statuses().back() == status::Done, "a linked conversion of a file succeeds");
  Require(ReadAll(inputPath) == input, "the input is unchanged");
  const std::string output = ReadAll(outputPath);
  Require(output.ends_with("</main>\n</body>\n</html>\n"), "the document ends with </html>");
  // The two texts must match byte for byte, so any character dropped, added or altered fails.
  Require(MainText(output) == ExpectedMainText(input), "the text of <main> is the input's");
  Require(EveryInternalLinkLands(output), "every internal link has its target");
}

}  // namespace

void CheckConversion(const uint8_t* data, size_t size) {
  // The option byte and the length byte need two bytes; shorter data is ignored.
  if (size < 2) return;
  // Bit 1 picks the linked style and bit 0 asks the classic job to find topics; other bits are
  // ignored.
  const bool linkedStyle = (data[0] & 2) != 0;
  const bool findTopics = (data[0] & 1) != 0;
  // The block's length is capped at the bytes left: for data 0x00 0x05 'a' 'b' the block is "ab"
  // and the input is empty.
  const size_t tocLength = std::min<size_t>(data[1], size - 2);
  const std::string_view tocBlock(reinterpret_cast<const char*>(data + 2), tocLength);
  const std::string_view input(reinterpret_cast<const char*>(data + 2 + tocLength), size - 2 - tocLength);

  std::vector<std::string> tocLines;
  // Lines split on LF only and convert from the code page; a trailing LF gives no empty line, and
  // an empty block gives none.
  for (size_t from = 0; from < tocBlock.size();) {
    const size_t end = std::min(tocBlock.find('\n', from), tocBlock.size());
    AppendCodePageAsUtf8(tocBlock.substr(from, end - from), tocLines.emplace_back());
    from = end + 1;
  }

  CheckLibraryReaders(input);
  CheckSearchWords(input);
  CheckSearchReaders(input);

  // Static, so each process reuses the same two files for every input.
  static const std::string inputPath = TempPath("tocsmith-fuzz-input");
  static const std::string outputPath = TempPath("tocsmith-fuzz-output.html");
  {
    std::ofstream out(inputPath, std::ios::binary | std::ios::trunc);
    out.write(input.data(), static_cast<std::streamsize>(input.size()));
  }

  if (linkedStyle) {
    CheckLinkedConversion(inputPath, outputPath, input);
    return;
  }

  JobReport report;
  Tocsmith({inputPath, outputPath, tocLines, findTopics}, report.ShowStatus(), report.EnableGenerate()).Execute();
  const std::vector<std::string>& statuses = report.Statuses();
  const std::string& last = statuses.back();
  bool blockFailed = false;
  // A failed block must end the run as Failed; otherwise it must end as Done or
  // TocEntriesNotFound.
  for (const std::string& text : statuses) blockFailed |= text.starts_with("Something went wrong with");
  if (blockFailed) {
    Require(last == status::Failed, "a failed block never ends as success");
  } else {
    Require(last == status::Done || last == status::TocEntriesNotFound, "a clean run succeeds");
  }
  Require(ReadAll(inputPath) == input, "the input is unchanged");

  const std::string output = ReadAll(outputPath);
  Require(output.ends_with("</html>"), "the document ends with </html>");
  size_t markerLines = 0;
  // Counting uses SplitLines, so a marker cut off after Ctrl-Z needs no button.
  for (const std::string& line : SplitLines(input)) markerLines += HoldsPageMarker(line) ? 1 : 0;
  Require(Count(output, "<input type=\"button\" value=\"Page ") == markerLines,
          "one navigation button per line with a page marker");
}

}  // namespace tocsmith::fuzz
