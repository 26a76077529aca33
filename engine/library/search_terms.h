#pragma once

// How the library keeps a document's terms between runs: the compact bytes
// its store holds for each document, which the shards are built from.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "library/search_document.h"

namespace tocsmith::library {

// The bytes of `document`'s terms: its sections' lengths, each term with its
// sections and tf, each form with its term. Pure.
std::string EncodeTerms(const SearchDocument& document);

// A document's terms as EncodeTerms wrote them, viewed in place.
struct TermsView {
  std::vector<uint32_t> Lengths;  // by section, from section 1
  struct Term {
    std::string_view Text;
    bool IsForm = false;
    uint32_t Count = 0;         // sections holding it
    std::string_view Postings;  // Count times: varint(section - previous - 1), varint(tf)
    uint32_t Offset = 0;        // where its record begins, for TermAt
  };
  std::vector<Term> Terms;  // sorted bytewise, no two alike
  struct Form {
    std::string_view Text, Term;
    uint32_t Offset = 0;  // where its record begins, for FormAt
  };
  std::vector<Form> Forms;  // sorted bytewise
};

// Reads what EncodeTerms wrote, checking all of it: every term and form a
// word of at most MaxWordBytes bytes of word characters and connectors,
// sorted, sections ascending within the document, tf above 0, every form's
// term among the terms. Nothing for bytes that are not such terms. Pure.
// With `check` false, trusts bytes that ReadTerms checked before and only
// finds where everything lies.
std::optional<TermsView> ReadTerms(std::string_view bytes, bool check = true);

// The term whose record begins at `offset` of bytes that ReadTerms
// checked, and the form likewise. Pure.
TermsView::Term TermAt(std::string_view bytes, uint32_t offset) noexcept;
TermsView::Form FormAt(std::string_view bytes, uint32_t offset) noexcept;

// The sections and tfs of one term, from TermsView::Term::Postings, which
// ReadTerms checked.
class PostingsCursor {
 public:
  PostingsCursor(std::string_view postings, uint32_t count) noexcept : bytes_(postings), left_(count) {}
  // The next section and its tf; false after the last.
  bool Next(uint32_t& section, uint32_t& tf) noexcept;

 private:
  std::string_view bytes_;
  size_t at_ = 0;
  uint32_t left_;
  int64_t previous_ = -1;
};

}  // namespace tocsmith::library
