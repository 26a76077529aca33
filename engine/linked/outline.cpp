#include "linked/outline.h"

#include <algorithm>

#include "common/ascii.h"
#include "common/code_page.h"
#include "common/text.h"
#include "linked/outline_ids.h"

namespace tocsmith::linked {

OutlineBuilder::OutlineBuilder(uint64_t inputSize) {
  // RFCs have about one heading in a kilobyte and fewer marks than one in
  // two hundred bytes: a generous guess, capped so that what is set aside
  // stays near 30 MB even where memory set aside counts as used.
  const auto expected = static_cast<size_t>(std::min<uint64_t>(inputSize, uint64_t{64} << 20));
  outline_.Headings.reserve(expected / 512);
  outline_.Marks.reserve(expected / 128);
}

void OutlineBuilder::Add(std::string_view raw, bool knownAscii, bool mayHoldBracket) {
  const uint64_t index = line_++;
  if (!knownAscii && outline_.ValidUtf8 && !IsValidUtf8(raw)) outline_.ValidUtf8 = false;
  if (index == 0 && raw.starts_with(ByteOrderMark)) raw.remove_prefix(ByteOrderMark.size());
  const bool formFeed = !raw.empty() && raw.front() == '\f';
  const std::string_view line = WithoutLeadingFormFeeds(raw);
  const bool blank = IsBlank(line);

  if (pendingFooter_.Active) {
    if (formFeed) ConfirmFooter();
    else if (!blank) pendingFooter_.Active = false;
  }
  if (pendingHeading_.Active) {
    // A heading stands alone, unless the table of contents vouches for it:
    // then its title may go on in the next line.
    if (blank || formFeed || pendingHeadingListed_) ConfirmHeading();
    else pendingHeading_.Active = false;
  }

  const PageCutter::Cut cut = cutter_.Next(formFeed, blank);
  auto newPage = [this] {
    ++page_;
    pageFromFormFeed_ = true;
    pageLine_ = 0;
    runningHeadLines_ = 0;
    previousBlank_ = true;
  };
  if (cut == PageCutter::Cut::BeforeLine) newPage();
  ++pageLine_;
  if (page_ == 0 && !titleBlock_.Done()) titleBlock_.FindTitle(index, line, blank, outline_);
  lineEndFacts_.NoteLineEnd(index, line, blank, outline_);

  bool classified = false;
  if (pageFromFormFeed_ && runningHeadLines_ >= 0 && !blank) {
    if (runningHeadLines_ == 0 ? pageLine_ <= 6 && IsRunningHeadStart(line) : runningHeadLines_ < 3) {
      outline_.Marks.emplace_back(index, LineKind::RunningHead);
      ++runningHeadLines_;
      classified = true;
    } else {
      runningHeadLines_ = -1;
    }
  } else if (blank && runningHeadLines_ > 0) {
    runningHeadLines_ = -1;
  }

  if (!classified && !blank && mayHoldBracket) {
    if (auto page = FooterPage(line)) {
      pendingFooter_ = {index, true};
      pendingFooterPage_.assign(*page);
      classified = true;
    }
  }

  if (!classified && !blank && tocReader_.ContinuesToc(line)) {
    outline_.TocEnd = index + 1;
    classified = true;
  }

  if (!classified && tocReader_.OpensToc(line)) {
    AddHeading(index, line, std::nullopt, SkipSpacesAndTabs(line), false);
    outline_.TocBegin = outline_.TocEnd = index + 1;
    classified = true;
  }

  if (!classified && !blank && previousBlank_) classified = ConsiderHeading(index, line);

  if (!classified && inReferences_ && !blank && mayHoldBracket) {
    if (auto tag = ReferenceTag(line)) {
      outline_.References.push_back({index, *tag, std::string(tag->Tag(line)), {}});
      outline_.Marks.emplace_back(index, LineKind::Reference);
    }
  }

  previousBlank_ = blank;
  if (cut == PageCutter::Cut::AfterLine) newPage();
}

// A line that stands after a blank one and may head a section: it waits for
// the next line to show whether it stands alone.
bool OutlineBuilder::ConsiderHeading(uint64_t index, std::string_view line) {
  const size_t indent = SkipSpacesAndTabs(line);
  const std::string_view text = RightTrim(line.substr(indent));
  std::string slug;  // made once, when first needed
  const auto listed = [&](const std::optional<HeadingShape>& shape) {
    return shape && tocReader_.ListsHeading(shape->Key, text, slug);
  };
  auto shape = NumberedHeadingShape(text);
  if (!shape && tocReader_.HasNumbers()) {
    auto relaxed = NumberedHeadingShape(text, true);
    if (listed(relaxed)) shape = relaxed;
  }
  bool indented = false;
  if (shape && indent > 0 && !listed(shape)) {
    // Older RFCs indent their subsections or centre their chapters. Such
    // a line is a heading when the table of contents lists it, and
    // otherwise perhaps (see Finish).
    if (indent <= 12) indented = true;
    else shape.reset();
  }
  // A title the table of contents lists is looked up only once the next
  // line has shown it stands alone.
  const bool listedTitle = !shape && tocReader_.HasTitles() && text.size() <= 60 && IsUpper(text.front()) &&
                           text.back() != '.' && text.back() != ',';
  const bool knownTitle = !shape && indent == 0 && (IsUnnumberedHeadingTitle(text) || LooksLikeSectionTitle(text));
  if (shape || knownTitle || listedTitle) {
    pendingHeadingLookUp_ = !shape && !knownTitle;
    pendingHeading_ = {index, true};
    pendingHeadingText_.assign(text);
    pendingHeadingShape_ = shape;
    pendingHeadingIndent_ = indent;
    pendingHeadingIndented_ = indented;
    pendingHeadingListed_ = listed(shape);
    // The shape's key points into the line, which will be gone.
    if (shape) pendingHeadingKey_.assign(shape->Key);
    return true;
  }
  return false;
}

void OutlineBuilder::AddHeading(uint64_t line, std::string_view text, const std::optional<HeadingShape>& shape,
                                size_t indent, bool indented) {
  Heading heading;
  heading.Line = line;
  heading.Text.assign(Trim(text));
  heading.NumberBegin = indent;
  heading.Indented = indented;
  if (shape) {
    heading.Numbering = shape->Numbering;
    heading.Key = pendingHeadingKey_;
    heading.NumberEnd = indent + shape->NumberEnd;
    heading.Depth = shape->Depth;
  } else {
    heading.NumberEnd = std::string::npos;
  }
  inReferences_ = ContainsNoCase(heading.Text, "reference") || ContainsNoCase(heading.Text, "bibliograph");
  outline_.Headings.push_back(std::move(heading));
  outline_.Marks.emplace_back(line, LineKind::Heading);
}

void OutlineBuilder::ConfirmHeading() {
  pendingHeading_.Active = false;
  // A listed title heads one section: its repeats are running heads.
  if (pendingHeadingLookUp_) {
    std::string slug = Slug(pendingHeadingText_);
    if (!tocReader_.ListsTitle(slug) || !listedTitlesUsed_.insert(std::move(slug)).second) return;
  }
  AddHeading(pendingHeading_.Line, pendingHeadingText_, pendingHeadingShape_, pendingHeadingIndent_,
             pendingHeadingIndented_);
}

void OutlineBuilder::ConfirmFooter() {
  pendingFooter_.Active = false;
  if (outline_.PageIds.size() <= page_) outline_.PageIds.resize(page_ + 1);
  outline_.PageIds[page_] = pendingFooterPage_;
  outline_.Marks.emplace_back(pendingFooter_.Line, LineKind::Footer);
}

Outline OutlineBuilder::Finish() {
  if (pendingHeading_.Active) ConfirmHeading();
  if (pendingFooter_.Active) ConfirmFooter();
  Outline outline = std::move(outline_);
  outline_ = {};
  const auto decode = [&outline](std::string& text) {
    if (outline.ValidUtf8 || IsAscii(text)) return;
    std::string utf8;
    AppendCodePageAsUtf8(text, utf8);
    text = std::move(utf8);
  };
  decode(outline.Title);
  for (std::string& line : outline.HeaderLines) decode(line);

  // Indented numbered lines are lists, not headings, in texts that start
  // their second-level headings in the first column.
  const bool firstColumnSubsections = std::any_of(outline.Headings.begin(), outline.Headings.end(), [](const Heading& h) {
    return h.NumberBegin == 0 && h.Depth >= 2 && !h.Key.empty();
  });
  if (firstColumnSubsections) {
    std::unordered_set<uint64_t> dropped;
    std::erase_if(outline.Headings, [&dropped](const Heading& h) {
      if (h.Indented) dropped.insert(h.Line);
      return h.Indented;
    });
    std::erase_if(outline.Marks, [&dropped](const auto& mark) {
      return mark.second == LineKind::Heading && dropped.count(mark.first) != 0;
    });
  }

  // A lone "I.", "V." or "X." is a Roman section where other headings count
  // in Roman numerals, an appendix letter elsewhere.
  bool romanSections = false;
  for (const Heading& heading : outline.Headings) {
    if (heading.Numbering != Numbering::Section) continue;
    for (char c : heading.Key) romanSections = romanSections || (c != '.' && !IsDigit(c));
  }

  int previousDepth = 0;
  for (Heading& heading : outline.Headings) {
    // Levels go down one at a time: a 13.1.1 right after 13 is one level in.
    heading.Depth = std::min(heading.Depth, previousDepth + 1);
    previousDepth = heading.Depth;
    if (heading.Numbering == Numbering::Ambiguous) {
      heading.Numbering = romanSections ? Numbering::Section : Numbering::Appendix;
    }
    decode(heading.Text);
  }
  GiveIds(outline);
  return outline;
}

}  // namespace tocsmith::linked
