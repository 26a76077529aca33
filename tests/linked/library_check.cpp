/*
 * Checks a built library folder against the RFC index. ReadIndexForCheck folds the index text into
 * one entry per RFC number, holding its status and four relation sets. CheckLibrary parses every
 * .html file of the folder and follows each local link. It then compares each rfcN.html status
 * block with that RFC's index entry, after adding the reverse relations that pages missing from
 * the index declare. Finally it looks in index.html for a row for each RFC page, with counts going
 * into the LibraryReport and faults into its capped Failures.
 */
#include "library_check.h"

#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <unordered_map>
#include <unordered_set>

#include "html_reader.h"

namespace tocsmith::testing {
namespace {

namespace fs = std::filesystem;

// The file name a relative link's path names: without "./", percent-decoded.
std::string FileOfPath(std::string path) {
  // Dropping "./" makes "./a.html" and "a.html" the same key of the ids map; a '%' with two hex
  // digits after it becomes that byte ("a%20b.html" names "a b.html"), any other '%' stays as it
  // is.
  if (path.starts_with("./")) path.erase(0, 2);
  std::string file;
  for (size_t i = 0; i < path.size(); ++i) {
    if (path[i] == '%' && i + 2 < path.size() && std::isxdigit(static_cast<unsigned char>(path[i + 1])) &&
        std::isxdigit(static_cast<unsigned char>(path[i + 2]))) {
      // Two hex digits give 0 to 255; the extra i += 2 and the loop's ++i step past the whole
      // escape.
      file.push_back(static_cast<char>(std::stoi(path.substr(i + 1, 2), nullptr, 16)));
      i += 2;
    } else {
      file.push_back(path[i]);
    }
  }
  return file;
}

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Leading zeros go but one digit stays: "0791" gives "791", "0000" gives "0", so index numbers
// match the numbers in rfcN.html names.
std::string StripZeros(std::string digits) {
  while (digits.size() > 1 && digits[0] == '0') digits.erase(0, 1);
  return digits;
}

// The search includes "(" and a space after the label, so "Obsoletes" never reads the "(Obsoleted
// by " list. Every RFC number in the list is kept without leading zeros: "(Obsoletes RFC0791,
// RFC0792)" gives {"791", "792"}. Without the list the set is empty; without a closing ')' the
// rest of the entry is scanned.
std::set<std::string> NumbersAfter(const std::string& entry, const std::string& label) {
  std::set<std::string> numbers;
  const size_t at = entry.find("(" + label + " ");
  if (at == std::string::npos) return numbers;
  const size_t end = entry.find(')', at);
  const std::string list = entry.substr(at, end - at);
  static const std::regex number(R"(RFC0*(\d+))");
  for (auto it = std::sregex_iterator(list.begin(), list.end(), number); it != std::sregex_iterator(); ++it) {
    numbers.insert((*it)[1].str());
  }
  return numbers;
}

// Only the first 40 sentences are kept; later faults are dropped while the report's counters still
// grow.
void Fail(LibraryReport& report, std::string sentence) {
  if (report.Failures.size() < 40) report.Failures.push_back(std::move(sentence));
}

// The RFC numbers linked inside the <dd> that follows <dt>label</dt>.
std::set<std::string> Relation(const ParsedHtml& html, size_t blockBegin, size_t blockEnd, std::string_view label) {
  std::set<std::string> numbers;
  for (size_t i = blockBegin; i < blockEnd; ++i) {
    if (html.Elements[i].Tag != "dt" || html.TextOf(html.Elements[i]) != label) continue;
    for (size_t j = i + 1; j < blockEnd; ++j) {
      if (html.Elements[j].Tag == "dd") {
        static const std::regex number(R"(RFC (\d+))");
        const std::string text(html.TextOf(html.Elements[j]));
        for (auto it = std::sregex_iterator(text.begin(), text.end(), number); it != std::sregex_iterator(); ++it) {
          numbers.insert((*it)[1].str());
        }
        return numbers;
      }
    }
  }
  return numbers;
}

// The numbers come in the set's string order: {"1349", "791"} gives "{1349,791}", an empty set
// "{}".
std::string Listed(const std::set<std::string>& numbers) {
  std::string out;
  for (const std::string& n : numbers) out += (out.empty() ? "" : ",") + n;
  return "{" + out + "}";
}

}  // namespace

// An entry starts at a line beginning with four or five digits and a space. Following non-blank
// lines join it with one space after their leading spaces are cut. A blank line or the next
// numbered line closes it, and lines outside any entry are skipped. For a number seen twice,
// emplace keeps the first entry.
std::map<std::string, IndexedRfc> ReadIndexForCheck(const std::string& text) {
  std::map<std::string, IndexedRfc> index;
  static const std::regex start(R"(^(\d{4,5}) )");
  std::string entry, number;
  const auto settle = [&] {
    if (number.empty()) return;
    IndexedRfc rfc;
    // "Not Issued" marks the RFC only in a short entry such as "1234 Not Issued."; a longer entry
    // that merely mentions the words stays issued.
    rfc.NotIssued = entry.find("Not Issued") != std::string::npos && entry.size() < 40;
    rfc.Obsoletes = NumbersAfter(entry, "Obsoletes");
    rfc.ObsoletedBy = NumbersAfter(entry, "Obsoleted by");
    rfc.Updates = NumbersAfter(entry, "Updates");
    rfc.UpdatedBy = NumbersAfter(entry, "Updated by");
    const size_t status = entry.find("(Status: ");
    // The status is the text between "(Status: " (9 bytes) and the next ')', e.g. "PROPOSED
    // STANDARD"; without that field Status stays empty and no status is checked.
    if (status != std::string::npos) rfc.Status = entry.substr(status + 9, entry.find(')', status) - status - 9);
    index.emplace(number, std::move(rfc));
  };
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(pos, end - pos);
    // Dropping a trailing CR lets CRLF files read like LF files, so a line of just CR is blank and
    // closes its entry.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    pos = end + 1;
    std::smatch match;
    if (std::regex_search(line, match, start)) {
      settle();
      number = StripZeros(match[1].str());
      entry = line;
    } else if (line.empty()) {
      settle();
      number.clear();
      entry.clear();
    } else if (!number.empty()) {
      // A line of spaces alone is not empty: it adds one space and does not close the entry.
      size_t first = line.find_first_not_of(' ');
      entry += " " + line.substr(first == std::string::npos ? line.size() : first);
    }
  }
  // The last entry, when no blank line follows it.
  settle();
  return index;
}

LibraryReport CheckLibrary(const std::string& folder, const std::map<std::string, IndexedRfc>& index) {
  LibraryReport report;
  // First every file's ids, then every link against them.
  std::unordered_map<std::string, std::unordered_set<std::string>> ids;
  std::unordered_map<std::string, ParsedHtml> pages;
  for (const auto& entry : fs::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (entry.path().extension() != ".html") continue;
    ParsedHtml html = ParseHtml(ReadAll(entry.path()));
    // ids[name] creates the file's entry even for a page without ids, so a plain link to that file
    // still resolves.
    auto& fileIds = ids[name];
    for (const HtmlElement& element : html.Elements) {
      if (const std::string* id = element.Attribute("id")) fileIds.insert(*id);
    }
    pages.emplace(name, std::move(html));
  }
  // regex_match needs the whole name: "rfc791.html" yields "791", while "rfc791-old.html" is no
  // RFC page.
  static const std::regex rfcPage(R"(rfc(\d+)\.html)");
  std::set<std::string> rfcsWithPages;
  for (const auto& [name, html] : pages) {
    std::smatch match;
    if (std::regex_match(name, match, rfcPage)) rfcsWithPages.insert(match[1].str());
    // Every parsed file but index.html counts as a page.
    if (name != "index.html") ++report.Pages;
    for (const HtmlElement& element : html.Elements) {
      const std::string* href = element.Tag == "a" ? element.Attribute("href") : nullptr;
      if (!href) continue;
      if (href->find("://") != std::string::npos) {
        ++report.RemoteLinks;
        continue;
      }
      ++report.LocalLinks;
      const size_t hash = href->find('#');
      // The part before the first '/', '?' or '#' must hold no ':', since a browser reads
      // "x:y.html" as scheme "x". Such a link is still counted and resolved below.
      if (href->substr(0, href->find_first_of("/?#")).find(':') != std::string::npos) {
        Fail(report, name + ": the link " + *href + " reads as a scheme of its own");
      }
      // An href starting with '#' stays in this page. Otherwise the part before '#', or all of it,
      // names the file: "rfc791.html#section-3" gives file "rfc791.html" and id "section-3".
      // "rfc791.html" alone gives an empty id, and then only the file must exist.
      const std::string file = hash == 0 ? name : FileOfPath(href->substr(0, hash));
      const std::string id = hash == std::string::npos ? "" : href->substr(hash + 1);
      if (file != name) ++report.CrossFileLinks;
      const auto target = ids.find(file);
      // CrossFileLinks above counts a link whether or not it lands.
      if (target == ids.end() || (!id.empty() && !target->second.contains(id))) {
        ++report.DanglingLinks;
        Fail(report, name + ": the link " + *href + " lands nowhere");
      }
    }
  }

  // Each RFC page's status block: the elements from the block to its end.
  std::map<std::string, std::pair<size_t, size_t>> blocks;
  // The status block is the first element with class rfc-status before the <main> element in
  // document order; one inside or after <main> is not found.
  for (const std::string& number : rfcsWithPages) {
    const ParsedHtml& html = pages.at("rfc" + number + ".html");
    for (size_t i = 0; i < html.Elements.size() && html.Elements[i].Tag != "main"; ++i) {
      if (!html.Elements[i].HasClass("rfc-status")) continue;
      // The range ends at the first element whose text starts at or after the block's text end.
      // For example, a block at element 5 ending at offset 120, with elements 6 to 9 starting
      // before 120 and element 10 at 120, gives {5, 10}.
      size_t end = i + 1;
      while (end < html.Elements.size() && html.Elements[end].TextBegin < html.Elements[i].TextEnd) ++end;
      blocks[number] = {i, end};
      break;
    }
    if (!blocks.contains(number)) Fail(report, "rfc" + number + ".html has no status block before <main>");
  }
  // An RFC newer than the index brings its own "Obsoletes" and "Updates",
  // which the RFCs it names must show the other way round.
  std::map<std::string, IndexedRfc> expected = index;
  for (const auto& [number, range] : blocks) {
    // With an empty index nothing is compared and no page counts as newer. If rfc9999.html, absent
    // from the index, shows "Obsoletes RFC 791" and 791 is indexed, 9999 joins
    // expected["791"].ObsoletedBy.
    if (index.empty() || index.contains(number)) continue;
    ++report.NewerThanIndex;
    const ParsedHtml& html = pages.at("rfc" + number + ".html");
    for (const std::string& older : Relation(html, range.first, range.second, "Obsoletes")) {
      if (expected.contains(older)) expected[older].ObsoletedBy.insert(number);
    }
    for (const std::string& older : Relation(html, range.first, range.second, "Updates")) {
      if (expected.contains(older)) expected[older].UpdatedBy.insert(number);
    }
  }
  for (const auto& [number, range] : blocks) {
    const auto indexed = expected.find(number);
    if (indexed == expected.end() || !index.contains(number)) continue;
    const ParsedHtml& html = pages.at("rfc" + number + ".html");
    const auto [begin, end] = range;
    ++report.StatusBlocksChecked;
    const IndexedRfc& rfc = indexed->second;
    // The status may stand anywhere in the block element's whole text.
    const std::string block(html.Text.substr(html.Elements[begin].TextBegin,
                                             html.Elements[begin].TextEnd - html.Elements[begin].TextBegin));
    if (!rfc.Status.empty() && block.find(rfc.Status) == std::string::npos) {
      Fail(report, "rfc" + number + ".html: the status block does not say " + rfc.Status);
    }
    const struct {
      const char* Label;
      const std::set<std::string>& Expected;
    } relations[] = {{"Obsoletes", rfc.Obsoletes}, {"Obsoleted by", rfc.ObsoletedBy},
                     {"Updates", rfc.Updates}, {"Updated by", rfc.UpdatedBy}};
    for (const auto& relation : relations) {
      const auto shown = Relation(html, begin, end, relation.Label);
      // Sets must match exactly: a number shown but not expected fails just as one expected but
      // not shown does.
      if (shown != relation.Expected) {
        Fail(report, "rfc" + number + ".html: " + relation.Label + " " + Listed(shown) + ", the index says " +
                         Listed(relation.Expected));
      }
    }
  }

  const auto indexPage = pages.find("index.html");
  // Without index.html the row check is skipped and the report returns as it stands.
  if (indexPage == pages.end()) {
    Fail(report, "no index.html");
    return report;
  }
  std::set<std::string> rows;
  // Each tr with data-n is a row, and duplicates count in IndexRows. A row for an RFC without a
  // page is no fault.
  for (const HtmlElement& element : indexPage->second.Elements) {
    if (element.Tag != "tr") continue;
    if (const std::string* n = element.Attribute("data-n")) {
      rows.insert(*n);
      ++report.IndexRows;
    }
  }
  for (const std::string& number : rfcsWithPages) {
    if (!rows.contains(number)) Fail(report, "index.html has no row for RFC " + number);
  }
  return report;
}

}  // namespace tocsmith::testing
