#include "linked/title_block.h"

#include <cstdlib>

#include "common/ascii.h"
#include "common/text.h"
#include "linked/line_shapes.h"
#include "linked/outline.h"
#include "linked/rfc_number.h"

namespace tocsmith::linked {
namespace {

// The RFC number a header line gives: "Request for Comments: 2119",
// "RFC:  791", "RFC 768", "RFC #  822".
std::string HeaderRfcNumber(std::string_view line) {
  std::string_view text = Trim(line);
  constexpr std::string_view RequestForComments = "request for comments";
  size_t pos = std::string_view::npos;
  if (StartsWithNoCase(text, RequestForComments)) {
    pos = RequestForComments.size();
  } else if (text.starts_with("RFC")) {
    pos = 3;
  } else {
    return {};
  }
  while (pos < text.size() && (IsSpaceOrTab(text[pos]) || text[pos] == ':' || text[pos] == '#')) ++pos;
  const auto number = ReadRfcNumber(text, pos);
  if (!number || (number->End < text.size() && !IsSpaceOrTab(text[number->End]))) return {};
  return std::string(number->Number);
}

// A line of the document's title: pushed in, one column only.
bool IsTitleLine(std::string_view line) {
  const std::string_view text = Trim(line);
  return SkipSpacesAndTabs(line) >= 6 && !text.empty() && text.find("   ") == std::string_view::npos;
}

// A long line of one column, indented less but centred in the page's 72
// columns ("   Hypertext Transfer Protocol (HTTP/1.1): Message Syntax and
// Routing"): a title when a blank line or a title line follows, which
// tells it from the first line of a paragraph.
bool IsCentredLine(std::string_view line) {
  const size_t indent = SkipSpacesAndTabs(line);
  const std::string_view text = Trim(line);
  if (indent == 0 || text.empty() || text.find("   ") != std::string_view::npos) return false;
  const auto right = static_cast<long>(72) - static_cast<long>(indent + text.size());
  return right >= 0 && std::labs(right - static_cast<long>(indent)) <= 3;
}

}  // namespace

std::string HeaderLineRfcNumber(std::string_view line) { return HeaderRfcNumber(line); }

void TitleBlock::FindTitle(uint64_t index, std::string_view line, bool blank, Outline& outline) {
  if (titleState_ == TitleState::Header || titleState_ == TitleState::AfterHeader) {
    if (outline.RfcNumber.empty() && !blank) outline.RfcNumber = HeaderRfcNumber(line);
  }
  switch (titleState_) {
    case TitleState::Header:
      if (!blank && outline.HeaderLines.size() < 40) outline.HeaderLines.emplace_back(line);
      if (!blank) headerStarted_ = true;
      else if (headerStarted_) {
        titleState_ = TitleState::AfterHeader;
        outline.HeaderEnd = index;
      }
      break;
    case TitleState::AfterHeader:
      if (blank) break;
      if (IsUnnumberedHeadingTitle(line) || !IsSpaceOrTab(line.front())) {
        titleState_ = TitleState::Done;
      } else if (IsTitleLine(line)) {
        outline.Title.assign(Trim(line));
        titleState_ = TitleState::Title;
      } else if (IsCentredLine(line)) {
        outline.Title.assign(Trim(line));
        titleState_ = TitleState::CentredLine;
      }
      break;
    case TitleState::CentredLine:
      if (blank) {
        titleState_ = TitleState::Done;
      } else if (IsTitleLine(line) || IsCentredLine(line)) {
        outline.Title.push_back(' ');
        outline.Title.append(Trim(line));
        titleState_ = TitleState::Title;
      } else {
        // The first line of a paragraph: the title may still come.
        outline.Title.clear();
        titleState_ = TitleState::AfterHeader;
        FindTitle(index, line, blank, outline);
        return;
      }
      break;
    case TitleState::Title:
      if (blank) {
        titleState_ = TitleState::Done;
      } else if (IsTitleLine(line)) {
        outline.Title.push_back(' ');
        outline.Title.append(Trim(line));
      }
      break;
    case TitleState::Done:
      break;
  }
  if (index >= 200) titleState_ = TitleState::Done;
}

}  // namespace tocsmith::linked
