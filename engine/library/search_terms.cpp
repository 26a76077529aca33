/*
 * Encodes a document's terms into compact bytes and reads them back in place. The layout is: the
 * section count and each section's length, then the term count and one record per term
 * (length-prefixed text, a form flag byte, a section count, length-prefixed postings of gap and tf
 * varint pairs), then the form count and each form's text with the byte offset of its term's
 * record. ReadTerms walks all of it once, optionally checking every rule, and records offsets.
 * TermAt and FormAt re-read a single record at such an offset without checks, and PostingsCursor
 * decodes one term's postings.
 */
#include "library/search_terms.h"

#include <algorithm>

#include "library/search_encoding.h"

namespace tocsmith::library {
namespace {

// A varint length followed by the bytes; ReadBytes reads the same shape back.
void AppendBytes(std::string& out, std::string_view bytes) {
  AppendVarint(out, bytes.size());
  out += bytes;
}

// A word as the splitter gives them: lowercase ASCII letters, digits, bytes
// of 0x80 and above, connectors between them.
bool IsWord(std::string_view text) {
  // Empty text and text longer than MaxWordBytes are refused before the character check.
  if (text.empty() || text.size() > MaxWordBytes) return false;
  for (const char c : text) {
    const auto byte = static_cast<uint8_t>(c);
    const bool wordByte = byte >= 0x80 || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
    const bool connector = c == '-' || c == '_' || c == '.' || c == '/';
    if (!wordByte && !connector) return false;
  }
  return true;
}

// Refuses a length running past the end of `bytes`; on success `at` lands just after the string.
std::optional<std::string_view> ReadBytes(std::string_view bytes, size_t& at) {
  const auto size = ReadVarint(bytes, at);
  if (!size || *size > bytes.size() - at) return std::nullopt;
  const std::string_view read = bytes.substr(at, *size);
  at += *size;
  return read;
}

}  // namespace

// Terms are written in document.Terms order, and a checked ReadTerms refuses them unless they are
// sorted bytewise with no duplicates.
std::string EncodeTerms(const SearchDocument& document) {
  std::string out, postings;
  AppendVarint(out, document.Sections.size());
  for (const SearchSection& section : document.Sections) AppendVarint(out, section.Length);
  AppendVarint(out, document.Terms.size());
  // A form names its term by where the term's record begins: most terms
  // take more bytes than that.
  std::vector<uint32_t> offsets;
  offsets.reserve(document.Terms.size());
  for (const DocumentTerm& term : document.Terms) {
    // Taken before the term's record is appended, so the offset points at its length prefix, which
    // is what ReadTerms and TermAt expect.
    offsets.push_back(static_cast<uint32_t>(out.size()));
    AppendBytes(out, term.Term);
    out += term.IsForm ? '\1' : '\0';
    AppendVarint(out, term.Sections.size());
    postings.clear();
    int64_t previous = -1;
    for (const auto& [section, tf] : term.Sections) {
      // Sections are stored as gaps from the previous one, starting at -1: sections 0, 3 and 4
      // become 0, 2 and 0.
      AppendVarint(postings, static_cast<uint64_t>(section - previous - 1));
      AppendVarint(postings, tf);
      previous = section;
    }
    // The postings are length-prefixed as a whole, so a reader can skip a term without decoding
    // its pairs.
    AppendBytes(out, postings);
  }
  AppendVarint(out, document.Forms.size());
  for (const auto& [form, term] : document.Forms) {
    AppendBytes(out, form);
    // The form's term is an index into document.Terms, written as that term record's byte offset.
    AppendVarint(out, offsets[term]);
  }
  return out;
}

std::optional<TermsView> ReadTerms(std::string_view bytes, bool check) {
  TermsView view;
  size_t at = 0;
  // Every count is checked against the bytes left: each item takes one
  // byte at least.
  const auto count = [&]() -> std::optional<uint32_t> {
    const auto value = ReadVarint(bytes, at);
    if (!value || *value > bytes.size() - at) return std::nullopt;
    return value;
  };
  const auto sections = count();
  if (!sections) return std::nullopt;
  view.Lengths.reserve(*sections);
  for (uint32_t i = 0; i < *sections; ++i) {
    const auto length = ReadVarint(bytes, at);
    if (!length) return std::nullopt;
    view.Lengths.push_back(*length);
  }
  const auto terms = count();
  if (!terms) return std::nullopt;
  view.Terms.reserve(*terms);
  for (uint32_t i = 0; i < *terms; ++i) {
    TermsView::Term term;
    term.Offset = static_cast<uint32_t>(at);
    const auto text = ReadBytes(bytes, at);
    // Makes sure the flag byte exists before it is read below.
    if (!text || at >= bytes.size()) return std::nullopt;
    // Using >= refuses both out-of-order and duplicate terms.
    if (check && (!IsWord(*text) || (!view.Terms.empty() && view.Terms.back().Text >= *text))) return std::nullopt;
    term.Text = *text;
    const char flag = bytes[at++];
    if (flag != '\0' && flag != '\1') return std::nullopt;
    term.IsForm = flag == '\1';
    const auto held = count();
    const auto postings = ReadBytes(bytes, at);
    // A term listed in no section is refused even without `check`.
    if (!held || *held == 0 || !postings) return std::nullopt;
    term.Count = *held;
    term.Postings = *postings;
    if (check) {
      size_t inside = 0;
      int64_t previous = -1;
      for (uint32_t k = 0; k < *held; ++k) {
        const auto gap = ReadVarint(*postings, inside);
        const auto tf = ReadVarint(*postings, inside);
        if (!gap || !tf || *tf == 0) return std::nullopt;
        // Rebuilds the section number from the gap and refuses one beyond the section count.
        previous += int64_t{*gap} + 1;
        if (previous > *sections) return std::nullopt;
      }
      // The pairs must use up the postings exactly, with no bytes left over.
      if (inside != postings->size()) return std::nullopt;
    }
    view.Terms.push_back(term);
  }
  const auto forms = count();
  if (!forms) return std::nullopt;
  view.Forms.reserve(*forms);
  for (uint32_t i = 0; i < *forms; ++i) {
    const auto offset = static_cast<uint32_t>(at);
    const auto form = ReadBytes(bytes, at);
    const auto termOffset = ReadVarint(bytes, at);
    if (!form || !termOffset) return std::nullopt;
    if (check && (!IsWord(*form) || (!view.Forms.empty() && view.Forms.back().Text >= *form))) return std::nullopt;
    // The terms' records begin in ascending order.
    const auto term = std::lower_bound(view.Terms.begin(), view.Terms.end(), *termOffset,
                                       [](const TermsView::Term& a, uint32_t b) { return a.Offset < b; });
    // A form must point at the exact start of a term record, not into the middle of one.
    if (term == view.Terms.end() || term->Offset != *termOffset) return std::nullopt;
    view.Forms.push_back({*form, term->Text, offset});
  }
  // Trailing bytes after the last form make the whole input invalid.
  if (at != bytes.size()) return std::nullopt;
  return view;
}

// Does no checking: a varint that fails to read gives 0, so it relies on `bytes` having passed
// ReadTerms.
TermsView::Term TermAt(std::string_view bytes, uint32_t offset) noexcept {
  TermsView::Term term;
  term.Offset = offset;
  size_t at = offset;
  const uint32_t size = ReadVarint(bytes, at).value_or(0);
  term.Text = bytes.substr(at, size);
  at += size;
  term.IsForm = bytes[at++] == '\1';
  term.Count = ReadVarint(bytes, at).value_or(0);
  const uint32_t postings = ReadVarint(bytes, at).value_or(0);
  term.Postings = bytes.substr(at, postings);
  return term;
}

TermsView::Form FormAt(std::string_view bytes, uint32_t offset) noexcept {
  size_t at = offset;
  const uint32_t formSize = ReadVarint(bytes, at).value_or(0);
  const std::string_view form = bytes.substr(at, formSize);
  at += formSize;
  // Reads the term's offset after the form's text, then uses TermAt only to get the term's text.
  return {form, TermAt(bytes, ReadVarint(bytes, at).value_or(0)).Text, offset};
}

bool PostingsCursor::Next(uint32_t& section, uint32_t& tf) noexcept {
  if (left_ == 0) return false;
  --left_;
  // Undoes EncodeTerms's gap encoding; previous_ starts at -1, so a first gap of 0 yields section
  // 0.
  previous_ += int64_t{ReadVarint(bytes_, at_).value_or(0)} + 1;
  section = static_cast<uint32_t>(previous_);
  tf = ReadVarint(bytes_, at_).value_or(1);
  return true;
}

}  // namespace tocsmith::library
