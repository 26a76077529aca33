#include "linked/body_writer.h"

#include "common/code_page.h"
#include "common/text.h"
#include "linked/body_markup.h"
#include "linked/fragments.h"
#include "linked/linked_job.h"

namespace tocsmith::linked {

BodyWriter::BodyWriter(const Outline& outline, const RfcTargets& rfcTargets, const PageDecoration* decoration)
    : outline_(outline), decoration_(decoration), linker_(outline, rfcTargets) {}

void BodyWriter::Begin(std::string& out) const {
  out += PageOpening(outline_.PageIds.empty() ? std::string_view() : outline_.PageIds.front());
}

void BodyWriter::NextPage(std::string& out) {
  ++page_;
  blocks_.PageBreak();
  out += PageClosing;
  out += PageOpening(page_ < outline_.PageIds.size() ? std::string_view(outline_.PageIds[page_]) : std::string_view());
}

void BodyWriter::Add(std::string_view raw, std::string& out, bool knownAscii) {
  const uint64_t index = line_++;
  // The outline read the first line without its byte-order mark, and every
  // offset it keeps counts from there. A UTF-8 text drops the mark; in the
  // code page its three bytes are three characters, written as they are.
  if (index == 0 && raw.starts_with(ByteOrderMark)) {
    raw.remove_prefix(ByteOrderMark.size());
    if (!outline_.ValidUtf8) {
      std::string mark;
      AppendCodePageAsUtf8(ByteOrderMark, mark);
      AppendHtmlText(out, mark);
    }
  }
  std::string_view line = raw;
  if (!outline_.ValidUtf8 && !knownAscii && !IsAscii(raw)) {
    decoded_.clear();
    AppendCodePageAsUtf8(raw, decoded_);
    line = decoded_;
  }
  const std::string_view text = WithoutLeadingFormFeeds(line);
  const bool blank = IsBlank(text);
  const PageCutter::Cut cut = cutter_.Next(text.size() != line.size(), blank);

  const auto& marks = outline_.Marks;
  while (mark_ < marks.size() && marks[mark_].first < index) ++mark_;
  const LineKind kind = mark_ < marks.size() && marks[mark_].first == index ? marks[mark_].second : LineKind::Plain;
  const bool tocEntry = kind == LineKind::Plain && index >= outline_.TocBegin && index < outline_.TocEnd;
  const bool running = kind == LineKind::RunningHead || kind == LineKind::Footer;

  // Blank lines wait for the next line: around a running head, a footer or
  // a page break they belong to the page gap, which a narrow screen folds.
  if (kind == LineKind::Plain && blank) {
    blocks_.Flush(out);
    // Nothing in a blank line is a link, and none goes on across it.
    linker_.Interrupt();
    // Most blank lines are empty, with nothing to escape.
    if (!text.empty()) AppendHtmlText(blanks_, text);
    blanks_ += '\n';
    if (cut == PageCutter::Cut::AfterLine) {
      FlushBlanks(out, true);
      NextPage(out);
    }
    return;
  }
  // Running text, reference entries and the table of contents gather in
  // blocks that a narrow screen reflows or scrolls as a whole; a heading is
  // a block of its own.
  const bool inBlock = !running;
  if (!inBlock || cut == PageCutter::Cut::BeforeLine) blocks_.Flush(out);
  // The blank lines before the text's first line are a page gap too.
  if (!blanks_.empty()) FlushBlanks(out, running || afterRunning_ || cut == PageCutter::Cut::BeforeLine || !started_);
  afterRunning_ = running;
  started_ = true;
  if (cut == PageCutter::Cut::BeforeLine) NextPage(out);
  const auto role = kind == LineKind::Heading ? BlockWrapper::LineRole::Heading
                    : tocEntry                  ? BlockWrapper::LineRole::TocEntry
                                                : BlockWrapper::LineRole::Text;
  // One scan of the line serves its layout and its links; a long line has
  // no layout, and the linker looks at it a part at a time.
  const bool scanned = inBlock && text.size() <= BlockWrapper::LongLine;
  if (scanned) scan_.Read(text, knownAscii);
  std::string& target = !inBlock ? out : scanned ? blocks_.NextLine(scan_, role, out) : blocks_.NextLine(text, role, out);
  switch (kind) {
    case LineKind::RunningHead:
    case LineKind::Footer:
      linker_.Interrupt();
      // The line end inside, so that the line folds away whole.
      target += RunningOpening;
      AppendHtmlText(target, text);
      target += '\n';
      target += SpanClosing;
      return;
    case LineKind::Heading:
      linker_.Interrupt();
      WriteHeading(text, target);
      break;
    case LineKind::Reference:
      WriteReference(text, target);
      break;
    case LineKind::Plain:
      if (tocEntry) {
        linker_.Interrupt();
        WriteTocEntry(text, target);
      } else {
        if (scanned) {
          linker_.Append(target, scan_, index);
        } else {
          linker_.Append(target, text, index);
        }
      }
      break;
  }
  target += '\n';
}

void BodyWriter::End(std::string& out) {
  blocks_.Flush(out);
  FlushBlanks(out, afterRunning_);
}

void BodyWriter::FlushBlanks(std::string& out, bool gap) {
  if (blanks_.empty()) return;
  // Spaces on a blank line would hold a narrow screen as wide as they are.
  const bool spaces = !gap && blanks_.find_first_not_of('\n') != std::string::npos;
  if (gap) out += GapOpening;
  if (spaces) out += BlankOpening;
  out += blanks_;
  if (gap || spaces) out += SpanClosing;
  blanks_.clear();
}

void BodyWriter::WriteHeading(std::string_view text, std::string& out) {
  const Heading& heading = outline_.Headings[heading_++];
  const size_t numberEnd = std::min(heading.NumberEnd, RightTrim(text).size());
  const size_t numberBegin = std::min(heading.NumberBegin, numberEnd);
  out += HeadingOpening(heading);
  AppendHtmlText(out, text.substr(0, numberBegin));
  out += SelfLinkOpening(heading.Id);
  AppendHtmlText(out, text.substr(numberBegin, numberEnd - numberBegin));
  out += LinkClosing;
  AppendHtmlText(out, text.substr(numberEnd));
  if (decoration_) out += decoration_->HeadingMarks(heading.Id);
  out += HeadingClosing(heading);
}

void BodyWriter::WriteReference(std::string_view text, std::string& out) {
  const Reference& reference = outline_.References[reference_++];
  const ReferenceTagShape& tag = reference.Shape;
  AppendHtmlText(out, text.substr(0, tag.Begin));
  AppendReferenceOpening(out, reference.Id);
  AppendHtmlText(out, text.substr(tag.Begin, tag.End - tag.Begin));
  out += SpanClosing;
  linker_.Append(out, text.substr(tag.End), reference.Line);
}

void BodyWriter::WriteTocEntry(std::string_view text, std::string& out) const {
  const auto entry = ParseTocEntry(text);
  if (!entry) {
    AppendHtmlText(out, text);
    return;
  }
  const std::string* target = nullptr;
  if (entry->Numbering != Numbering::None) {
    const auto found = outline_.SectionIds.find(std::string(entry->Key));
    if (found != outline_.SectionIds.end()) target = &found->second;
  } else if (entry->HasTitle()) {
    const auto found = outline_.SlugIds.find(Slug(text.substr(entry->LinkBegin, entry->LinkEnd - entry->LinkBegin)));
    if (found != outline_.SlugIds.end()) target = &found->second;
  }
  std::string pageId;
  if (entry->HasPage()) {
    pageId = "page-" + std::string(text.substr(entry->PageBegin, entry->PageEnd - entry->PageBegin));
    if (!outline_.HasId(pageId)) pageId.clear();
  }
  auto linkOrText = [&](size_t begin, size_t end, const std::string* id) {
    const std::string_view piece = text.substr(begin, end - begin);
    if (id == nullptr || piece.empty()) {
      AppendHtmlText(out, piece);
      return;
    }
    out += InternalLinkOpening(*id);
    AppendHtmlText(out, piece);
    out += LinkClosing;
  };
  const size_t pageBegin = entry->HasPage() ? entry->PageBegin : text.size();
  AppendHtmlText(out, text.substr(0, entry->LinkBegin));
  linkOrText(entry->LinkBegin, entry->LinkEnd, target);
  AppendHtmlText(out, text.substr(entry->LinkEnd, pageBegin - entry->LinkEnd));
  linkOrText(pageBegin, entry->HasPage() ? entry->PageEnd : text.size(), pageId.empty() ? nullptr : &pageId);
  AppendHtmlText(out, text.substr(entry->HasPage() ? entry->PageEnd : text.size()));
}

}  // namespace tocsmith::linked
