/*
 * Turns the lines of one document into its search sections and the term counts of each section, in
 * one forward pass. ReadSearchDocument rewinds the reader and feeds every line to a
 * SearchDocumentBuilder. Add drops running heads, footers and Plain lines inside the table of
 * contents, opens a new section at each outline heading, and otherwise appends the line to the
 * current body and counts its words. Counts gather in counts_ while a section is open and are
 * written to each term it touched when the section ends. Finish closes the last section, sorts
 * terms and forms bytewise and points each form at its term's new place.
 */
#include "library/search_document.h"

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

#include "common/code_page.h"
#include "common/line_reader.h"
#include "common/text.h"
#include "linked/line_shapes.h"

namespace tocsmith::library {

namespace {

// The first eight bytes of `text`, as a number that orders texts as their
// bytes do when they differ there: sorting by it first spares most calls
// of memcmp.
uint64_t OrderKey(std::string_view text) noexcept {
  uint64_t key = 0;
  for (size_t i = 0; i < 8; ++i) {
    // Bytes past the end count as zero, so "ab" gives 0x6162000000000000 and sorts before "abc",
    // whose third byte is 0x63.
    key = key << 8 | (i < text.size() ? static_cast<uint8_t>(text[i]) : 0u);
  }
  return key;
}

// The numbers below `count` in the order of their texts' bytes, `text(i)`
// giving the text of number i, no two alike.
template <typename TextOf>
std::vector<uint32_t> ByteOrder(size_t count, TextOf text) {
  std::vector<std::pair<uint64_t, uint32_t>> keys(count);
  for (uint32_t i = 0; i < count; ++i) keys[i] = {OrderKey(text(i)), i};
  std::sort(keys.begin(), keys.end(), [&](const auto& a, const auto& b) {
    // Equal keys mean the first eight bytes agree, so only then are the whole texts compared; with
    // no two texts alike the order is total.
    return a.first != b.first ? a.first < b.first : text(a.second) < text(b.second);
  });
  std::vector<uint32_t> order(count);
  for (size_t i = 0; i < count; ++i) order[i] = keys[i].second;
  return order;
}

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
  // The title is counted while section_ is still 0, so its words go to section 0 and to no
  // section's Length; StartSection(nullptr) then flushes them and opens section 1 for the text
  // before the first heading.
  CountWords(title, 1);
  StartSection(nullptr);
}

void SearchDocumentBuilder::EndSection() {
  for (const uint32_t term : touched_) {
    // A term gets one pair per section, and section numbers only grow, so each term's Sections
    // stays ascending without sorting.
    document_.Terms[term].Sections.emplace_back(section_, counts_[term]);
    counts_[term] = 0;
  }
  touched_.clear();
}

void SearchDocumentBuilder::StartSection(const linked::Heading* heading) {
  EndSection();
  SearchSection& section = document_.Sections.emplace_back();
  // Section numbers equal the vector's size after the push, so section n is Sections[n - 1].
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
  // The whole heading text, number included, counts three times toward the new section and adds
  // its words to that section's Length.
  CountWords(heading->Text, 3);
}

// Section 0 is counted before section 1 starts: its words are the title's,
// which no section's length holds.
void SearchDocumentBuilder::CountWords(std::string_view text, uint32_t times) {
  WordSplitter words(text);
  uint32_t parts = 0;
  for (Word word; words.Next(word);) {
    // Length counts only words whose Compound flag is clear, while every word, compound or not, is
    // counted as a term.
    parts += !word.Compound;
    const TermFinder::Found found = finder_.Find(word);
    // The finder can hand out numbers beyond those it had at the last word, so the flat tables
    // grow to its current counts before they are indexed.
    if (found.Term >= termPlaces_.size()) termPlaces_.resize(finder_.TermCount());
    if (found.Form >= formsSeen_.size()) formsSeen_.resize(finder_.FormCount());
    uint32_t& place = termPlaces_[found.Term];
    if (place == 0) {
      terms_.push_back(found.Term);
      document_.Terms.emplace_back();
      counts_.push_back(0);
      place = static_cast<uint32_t>(terms_.size());
    }
    if (!formsSeen_[found.Form]) {
      formsSeen_[found.Form] = 1;
      forms_.push_back(found);
    }
    const uint32_t term = place - 1;
    // A term joins touched_ on its first count in a section, so EndSection visits just the terms
    // that section holds.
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
  // A Heading mark opens a section only when the outline's next heading is on this very line;
  // otherwise the line is kept as body text.
  if (kind == linked::LineKind::Heading && heading_ < headings.size() && headings[heading_].Line == index) {
    StartSection(&headings[heading_++]);
    return;
  }
  const std::string_view text = RightTrim(Trim(linked::WithoutLeadingFormFeeds(line)));
  if (linked::IsBlank(text)) {
    // Blank lines before any body text set no pending blank, so a body never starts with an empty
    // line.
    pendingBlank_ = !document_.Sections.back().Body.empty();
    return;
  }
  std::string& body = document_.Sections.back().Body;
  // A run of blank lines between two text lines becomes one empty line: "a", "", "", "b" gives
  // "a\n\nb".
  if (!body.empty()) body += pendingBlank_ ? "\n\n" : "\n";
  pendingBlank_ = false;
  AppendText(body, text);
  CountWords(text, 1);
}

SearchDocument SearchDocumentBuilder::Finish() {
  EndSection();
  std::vector<DocumentTerm>& terms = document_.Terms;
  for (size_t i = 0; i < terms.size(); ++i) terms[i].Term = finder_.TermText(terms_[i]);
  const std::vector<uint32_t> order =
      ByteOrder(terms.size(), [&](uint32_t i) -> std::string_view { return terms[i].Term; });
  std::vector<uint32_t> placeOf(terms.size());
  std::vector<DocumentTerm> sorted;
  sorted.reserve(terms.size());
  for (const uint32_t i : order) {
    // forms_ and termPlaces_ still use the reading-order places, so placeOf maps each of them to
    // its place in the sorted Terms.
    placeOf[i] = static_cast<uint32_t>(sorted.size());
    sorted.push_back(std::move(terms[i]));
  }
  // The forms that are not their own term, as met: the finder's number
  // of each and its term's place.
  std::vector<std::pair<uint32_t, uint32_t>> others;
  for (const TermFinder::Found& found : forms_) {
    const uint32_t place = placeOf[termPlaces_[found.Term] - 1];
    // A form spelled exactly as its term becomes only that term's IsForm flag; any other form goes
    // to Forms with its term's sorted place.
    if (finder_.FormText(found.Form) == sorted[place].Term) {
      sorted[place].IsForm = true;
    } else {
      others.emplace_back(found.Form, place);
    }
  }
  terms = std::move(sorted);
  std::vector<std::pair<std::string, uint32_t>>& forms = document_.Forms;
  forms.reserve(others.size());
  for (const uint32_t i :
       ByteOrder(others.size(), [&](uint32_t i) { return finder_.FormText(others[i].first); })) {
    forms.emplace_back(finder_.FormText(others[i].first), others[i].second);
  }
  return std::move(document_);
}

SearchDocument ReadSearchDocument(LineReader& reader, const linked::Outline& outline, std::string_view title,
                                  TermFinder& finder) {
  reader.Rewind();
  SearchDocumentBuilder builder(outline, title, finder);
  // The do-while adds at least one line to the builder, whether or not the reader is already at
  // its end after rewinding.
  do {
    const std::string_view line = reader.ReadLine();
    builder.Add(line, reader.LastLineIsAscii());
  } while (!reader.AtEnd());
  return builder.Finish();
}

}  // namespace tocsmith::library
