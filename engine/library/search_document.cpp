#include "library/search_document.h"

#include <algorithm>
#include <numeric>

#include "common/code_page.h"
#include "common/line_reader.h"
#include "common/text.h"
#include "linked/line_shapes.h"

namespace tocsmith::library {

namespace {

// The text file parts its sections with U+001E and U+001F: in a text they
// are blanks.
void AppendText(std::string& out, std::string_view text) {
  const size_t start = out.size();
  out += text;
  for (size_t i = start; i < out.size(); ++i) {
    if (out[i] == '\x1E' || out[i] == '\x1F') out[i] = ' ';
  }
}

}  // namespace

SearchDocumentBuilder::SearchDocumentBuilder(const linked::Outline& outline, std::string_view title, TermFinder& finder)
    : outline_(outline), finder_(finder) {
  CountWords(title, 1);
  StartSection(nullptr);
}

void SearchDocumentBuilder::EndSection() {
  for (const uint32_t term : touched_) {
    document_.Terms[term].Sections.emplace_back(section_, counts_[term]);
    counts_[term] = 0;
  }
  touched_.clear();
}

void SearchDocumentBuilder::StartSection(const linked::Heading* heading) {
  EndSection();
  SearchSection& section = document_.Sections.emplace_back();
  section_ = static_cast<uint32_t>(document_.Sections.size());
  pendingBlank_ = false;
  if (!heading) return;
  section.Anchor = heading->Id;
  section.Number = heading->Key;
  std::string_view title = heading->Text;
  // The number stands at the start of the trimmed line, which the outline
  // counts from the line's indentation.
  if (heading->NumberEnd != std::string::npos && heading->NumberEnd > heading->NumberBegin) {
    title.remove_prefix(std::min(title.size(), heading->NumberEnd - heading->NumberBegin));
  }
  AppendText(section.Heading, Trim(title));
  CountWords(heading->Text, 3);
}

uint32_t SearchDocumentBuilder::TermIndexOf(const Word& word) {
  const std::string_view form = word.Form;
  uint32_t hash = 2166136261u;
  for (const char c : form) hash = (hash ^ static_cast<uint8_t>(c)) * 16777619u;
  const size_t mask = formSlots_.size() - 1;
  size_t at = hash & mask;
  for (;; at = (at + 1) & mask) {
    const FormSlot& slot = formSlots_[at];
    if (slot.Length == 0) break;
    if (slot.Hash == hash && slot.Length == form.size() &&
        std::string_view(formBytes_).substr(slot.Offset, slot.Length) == form) {
      return slot.Term;
    }
  }
  const std::string_view term = finder_.TermOf(word);
  const auto [found, added] = termIds_.try_emplace(term, static_cast<uint32_t>(document_.Terms.size()));
  if (added) {
    document_.Terms.push_back({std::string(term), false, {}});
    counts_.push_back(0);
  }
  if (form == term) document_.Terms[found->second].IsForm = true;
  formSlots_[at] = {hash, found->second, static_cast<uint32_t>(formBytes_.size()), static_cast<uint32_t>(form.size())};
  formBytes_ += form;
  // At most half full, so that a probe ends soon.
  if (++formCount_ * 2 > formSlots_.size()) {
    std::vector<FormSlot> slots(formSlots_.size() * 2);
    const size_t wider = slots.size() - 1;
    for (const FormSlot& slot : formSlots_) {
      if (slot.Length == 0) continue;
      size_t to = slot.Hash & wider;
      while (slots[to].Length != 0) to = (to + 1) & wider;
      slots[to] = slot;
    }
    formSlots_ = std::move(slots);
  }
  return found->second;
}

// Section 0 is counted before section 1 starts: its words are the title's,
// which no section's length holds.
void SearchDocumentBuilder::CountWords(std::string_view text, uint32_t times) {
  WordSplitter words(text);
  uint32_t parts = 0;
  for (Word word; words.Next(word);) {
    parts += !word.Compound;
    const uint32_t term = TermIndexOf(word);
    if (counts_[term] == 0) touched_.push_back(term);
    counts_[term] += times;
  }
  if (section_ > 0) document_.Sections.back().Length += parts;
}

void SearchDocumentBuilder::Add(std::string_view raw, bool knownAscii) {
  const uint64_t index = line_++;
  if (index == 0 && raw.starts_with(linked::ByteOrderMark)) raw.remove_prefix(linked::ByteOrderMark.size());
  std::string_view line = raw;
  if (!outline_.ValidUtf8 && !knownAscii && !IsAscii(raw)) {
    decoded_.clear();
    AppendCodePageAsUtf8(raw, decoded_);
    line = decoded_;
  }
  const auto& marks = outline_.Marks;
  while (mark_ < marks.size() && marks[mark_].first < index) ++mark_;
  const linked::LineKind kind =
      mark_ < marks.size() && marks[mark_].first == index ? marks[mark_].second : linked::LineKind::Plain;
  if (kind == linked::LineKind::RunningHead || kind == linked::LineKind::Footer) return;
  if (kind == linked::LineKind::Plain && index >= outline_.TocBegin && index < outline_.TocEnd) return;
  const auto& headings = outline_.Headings;
  if (kind == linked::LineKind::Heading && heading_ < headings.size() && headings[heading_].Line == index) {
    StartSection(&headings[heading_++]);
    return;
  }
  const std::string_view text = RightTrim(Trim(linked::WithoutLeadingFormFeeds(line)));
  if (linked::IsBlank(text)) {
    pendingBlank_ = !document_.Sections.back().Body.empty();
    return;
  }
  std::string& body = document_.Sections.back().Body;
  if (!body.empty()) body += pendingBlank_ ? "\n\n" : "\n";
  pendingBlank_ = false;
  AppendText(body, text);
  CountWords(text, 1);
}

SearchDocument SearchDocumentBuilder::Finish() {
  EndSection();
  std::vector<DocumentTerm>& terms = document_.Terms;
  std::vector<uint32_t> order(terms.size());
  std::iota(order.begin(), order.end(), 0u);
  std::sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) { return terms[a].Term < terms[b].Term; });
  std::vector<uint32_t> placeOf(terms.size());
  std::vector<DocumentTerm> sorted;
  sorted.reserve(terms.size());
  for (const uint32_t i : order) {
    placeOf[i] = static_cast<uint32_t>(sorted.size());
    sorted.push_back(std::move(terms[i]));
  }
  std::vector<std::pair<std::string, uint32_t>>& forms = document_.Forms;
  for (const FormSlot& slot : formSlots_) {
    if (slot.Length == 0) continue;
    const std::string_view form = std::string_view(formBytes_).substr(slot.Offset, slot.Length);
    if (form != sorted[placeOf[slot.Term]].Term) forms.emplace_back(form, placeOf[slot.Term]);
  }
  terms = std::move(sorted);
  std::sort(forms.begin(), forms.end());
  return std::move(document_);
}

SearchDocument ReadSearchDocument(LineReader& reader, const linked::Outline& outline, std::string_view title,
                                  TermFinder& finder) {
  reader.Rewind();
  SearchDocumentBuilder builder(outline, title, finder);
  do {
    const std::string_view line = reader.ReadLine();
    builder.Add(line, reader.LastLineIsAscii());
  } while (!reader.AtEnd());
  return builder.Finish();
}

}  // namespace tocsmith::library
