/*
 * Checks properties of the library's readers on arbitrary bytes. CheckLibraryReaders reads one
 * input as a state file, as an index file (whole and again in uneven pieces) and as an RFC's first
 * page through an outline builder. It then merges the index entries and the header into a
 * catalogue and checks its order, its both-way relations and the tags of its status blocks.
 * CheckSearchReaders splits the input into lines, builds an outline and then a search document
 * from them, and checks the terms, their encoding and the sections text. It also reads the raw
 * input as encoded terms and as a search store. Each broken property ends in Require's abort with
 * its message.
 */
#include "library_check.h"

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "library/catalogue.h"
#include "library/index_file.h"
#include "library/library_files.h"
#include "library/library_state.h"
#include "library/rfc_header.h"
#include "library/search_document.h"
#include "library/search_store.h"
#include "library/search_terms.h"
#include "library/search_text.h"
#include "library/status_block.h"
#include "common/code_page.h"
#include "linked/outline.h"
#include "require.h"

namespace tocsmith::fuzz {
namespace {

// Accepts what IsRfcNumber accepts, but only if it is one character or has no leading '0': "0" and
// "10" pass, "010" fails.
bool IsCleanNumber(const std::string& number) {
  return library::IsRfcNumber(number) && (number.size() == 1 || number.front() != '0');
}

// Linear scan; used to look for an entry's number in another entry's relation list.
bool Holds(const std::vector<std::string>& list, const std::string& number) {
  return std::find(list.begin(), list.end(), number) != list.end();
}

// Field-by-field equality, given to std::equal so the pieced reading can be compared with the
// whole one.
bool SameEntry(const library::RfcEntry& a, const library::RfcEntry& b) {
  return a.Number == b.Number && a.Title == b.Title && a.Authors == b.Authors && a.Date == b.Date &&
         a.Status == b.Status && a.Obsoletes == b.Obsoletes && a.ObsoletedBy == b.ObsoletedBy &&
         a.Updates == b.Updates && a.UpdatedBy == b.UpdatedBy && a.Also == b.Also && a.NotIssued == b.NotIssued;
}

// Counts overlapping matches, since the search resumes one byte after each hit: Count("aaa", "aa")
// is 2.
size_t Count(const std::string& text, std::string_view what) {
  size_t count = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++count;
  return count;
}

}  // namespace

// The state file: whatever a text gives, no page of it lies outside the
// library's folder or is one of its own files, and it reads back as written.
void CheckStateReader(std::string_view input) {
  const auto state = library::ParseState(input);
  // A second reading that takes only the identity fields of each page, so that success cannot
  // depend on how many fields are read.
  const auto identity = library::ParseState(input, library::PageFields::Identity);
  Require(state.has_value() == identity.has_value(), "a state is read whole or not at all, however much is taken");
  if (!state) return;
  Require(identity->Pages.size() == state->Pages.size(), "both readings list the same pages");
  for (const library::PageRecord& record : state->Pages) {
    Require(library::IsPageFileName(record.Page), "a state lists plain page names in the folder");
  }
  // The first text is compared after a second round, not with the input, because the input may
  // spell the same state differently.
  const std::string text = library::FormatState(*state);
  const auto again = library::ParseState(text);
  Require(again && library::FormatState(*again) == text, "a state reads back as it was written");
}

void CheckLibraryReaders(std::string_view input) {
  CheckStateReader(input);
  // The reader gives no failure value; what it rejects lands in Problems, so every input yields
  // entries to check.
  library::IndexFile index = library::ParseIndexFile(input);
  // Filled with the index's numbers; it catches duplicates here and later decides whether the
  // header adds a catalogue entry.
  std::set<std::string> numbers;
  for (const library::RfcEntry& entry : index.Entries) {
    Require(IsCleanNumber(entry.Number), "an index entry's number is digits without leading zeros");
    Require(numbers.insert(entry.Number).second, "an index lists each number once");
    // Walks all five relation lists through pointers so one loop checks them alike.
    for (const auto* list : {&entry.Obsoletes, &entry.ObsoletedBy, &entry.Updates, &entry.UpdatedBy, &entry.Also}) {
      for (const std::string& item : *list) {
        Require(!item.empty() && item.find(' ') == std::string::npos, "a named document is one word");
      }
    }
  }
  // The kept problems plus at most one text that sums up the rest.
  Require(index.Problems.size() <= library::MaxProblemsKept + 1, "an index keeps a bounded count of problems");
  for (size_t i = 0; i < index.Problems.size(); ++i) {
    // Past the problems kept, one text counts the rest.
    Require(index.Problems[i].starts_with(i < library::MaxProblemsKept ? "line " : "and "), "a problem names its line");
  }
  library::IndexFileReader reader;
  for (size_t at = 0; at < input.size();) {
    // Piece sizes from 1 to 17 depend on the input's size and the position, so splits cut lines at
    // varying places: for a 20-byte input the pieces start at 0, 4 and 12 with sizes 4, 8 and 16,
    // and substr clamps the last one to 8 bytes.
    const size_t piece = 1 + (input.size() + at) % 17;
    reader.Add(input.substr(at, piece));
    at += piece;
  }
  // Finish must give exactly what the whole reading gave: the same problems and the same entries
  // in the same order.
  const library::IndexFile pieces = reader.Finish();
  Require(pieces.Problems == index.Problems && pieces.Entries.size() == index.Entries.size() &&
              std::equal(pieces.Entries.begin(), pieces.Entries.end(), index.Entries.begin(), SameEntry),
          "an index read in pieces reads as the whole");

  linked::OutlineBuilder builder;
  // Lines are fed without their LF; a final LF adds no empty line here, because the loop stops
  // once from reaches the size.
  for (size_t from = 0; from < input.size();) {
    const size_t end = std::min(input.find('\n', from), input.size());
    builder.Add(input.substr(from, end - from));
    from = end + 1;
  }
  const library::RfcEntry header = library::ReadHeader(builder.Finish());
  // An empty number means the page named none.
  Require(header.Number.empty() || IsCleanNumber(header.Number), "a header's number is digits");
  for (const auto* list : {&header.Obsoletes, &header.Updates}) {
    for (const std::string& number : *list) Require(IsCleanNumber(number), "a header lists RFC numbers");
  }
  // A first page states only its own Obsoletes and Updates; the inverse lists come from the
  // catalogue.
  Require(header.ObsoletedBy.empty() && header.UpdatedBy.empty(), "a header names no later RFC");

  // Counted before the entries are moved into the catalogue.
  const size_t indexed = index.Entries.size();
  const library::Catalogue catalogue = library::Catalogue::BuildFromIndex(std::move(index.Entries), {header});
  // The header adds an entry only when it has a number the index lacks; otherwise the size must
  // stay at the index's count.
  const bool headerJoins = !header.Number.empty() && numbers.count(header.Number) == 0;
  Require(catalogue.Entries().size() == indexed + (headerJoins ? 1 : 0), "the catalogue has every entry once");
  // A short template with {n}, enough to render the status blocks' links.
  const linked::TemplateRfcTargets targets("r{n}");
  for (size_t i = 0; i < catalogue.Entries().size(); ++i) {
    const library::RfcEntry& entry = catalogue.Entries()[i];
    // Each number must be strictly less than the one before, so the list descends and holds no
    // duplicates.
    Require(i == 0 || library::NumberLess(entry.Number, catalogue.Entries()[i - 1].Number),
            "the catalogue lists the newest first");
    // For each number in a stated list that names another catalogue entry, that entry's inverse
    // list must hold this entry's number; unknown numbers and self-references are skipped.
    const auto bothWays = [&](const std::vector<std::string>& stated,
                              std::vector<std::string> library::RfcEntry::*inverse) {
      for (const std::string& number : stated) {
        const library::RfcEntry* other = catalogue.Find(number);
        if (other && other != &entry) Require(Holds(other->*inverse, entry.Number), "relations hold both ways");
      }
    };
    bothWays(entry.Obsoletes, &library::RfcEntry::ObsoletedBy);
    bothWays(entry.ObsoletedBy, &library::RfcEntry::Obsoletes);
    bothWays(entry.Updates, &library::RfcEntry::UpdatedBy);
    bothWays(entry.UpdatedBy, &library::RfcEntry::Updates);
    // Only the first 16 entries get a block, which bounds the rendering work per input.
    if (i < 16) {
      const std::string block = library::StatusBlock(entry, catalogue, targets);
      // Every element of the block has an end tag, and text is escaped.
      Require(Count(block, "<a ") == Count(block, "</a>") && Count(block, "<") == 2 * Count(block, "</"),
              "the status block's elements are closed");
    }
  }
}

}  // namespace tocsmith::fuzz

namespace tocsmith::fuzz {

void CheckSearchReaders(std::string_view input) {
  std::vector<std::string_view> lines;
  // Unlike the header reading, the loop runs while from equals the size, so an empty input gives
  // one empty line and a final LF gives a last empty line.
  for (size_t from = 0; from <= input.size();) {
    const size_t end = std::min(input.find('\n', from), input.size());
    lines.push_back(input.substr(from, end - from));
    from = end + 1;
  }
  // The outline must be finished first, since the search builder takes it and its title; the same
  // lines are then fed a second time.
  linked::OutlineBuilder builder;
  for (const std::string_view line : lines) builder.Add(line);
  const linked::Outline outline = builder.Finish();
  library::TermFinder finder;
  library::SearchDocumentBuilder search(outline, outline.Title, finder);
  for (const std::string_view line : lines) search.Add(line);
  const library::SearchDocument document = search.Finish();
  // One section per heading plus one for the text before the first heading.
  Require(document.Sections.size() == outline.Headings.size() + 1, "a section per heading and one before them");
  for (size_t i = 0; i < document.Terms.size(); ++i) {
    const library::DocumentTerm& term = document.Terms[i];
    // Strictly ascending terms are both sorted and unique.
    Require(i == 0 || document.Terms[i - 1].Term < term.Term, "terms are sorted, each once");
    Require(!term.Sections.empty(), "a term is in a section");
    // Each pair is a section number and a count within it; numbers ascend strictly and counts are
    // positive.
    for (size_t k = 0; k < term.Sections.size(); ++k) {
      Require(term.Sections[k].first <= document.Sections.size(), "a term's section is the document's");
      Require(k == 0 || term.Sections[k - 1].first < term.Sections[k].first, "a term's sections ascend");
      Require(term.Sections[k].second > 0, "a term's section holds it");
    }
  }
  // Encoding and reading back must keep the numbers of terms and of forms.
  const std::string terms = library::EncodeTerms(document);
  const auto view = library::ReadTerms(terms);
  Require(view && view->Terms.size() == document.Terms.size() && view->Forms.size() == document.Forms.size(),
          "a document's terms read back as the store keeps them");
  const std::string text = library::SectionsText(document);
  Require(IsValidUtf8(text), "a document's text is UTF-8");
  // 0x1E ends each section and 0x1F occurs three times per section, so no field may carry either
  // byte: 3 sections give 3 and 9.
  Require(static_cast<size_t>(std::count(text.begin(), text.end(), '\x1E')) == document.Sections.size() &&
              static_cast<size_t>(std::count(text.begin(), text.end(), '\x1F')) == 3 * document.Sections.size(),
          "a text parts its sections and their fields, and nothing else");

  // The raw input read as encoded terms: whatever it accepts must hold no empty term.
  if (const auto kept = library::ReadTerms(input)) {
    for (const auto& term : kept->Terms) Require(!term.Text.empty(), "a kept term is a word");
  }
  if (const auto store = library::ParseSearchStore(input)) {
    // Same round trip as the state file: the formatted text, reread and formatted again, must not
    // change.
    const std::string again = library::FormatSearchStore(*store);
    const auto reread = library::ParseSearchStore(again);
    Require(reread && library::FormatSearchStore(*reread) == again, "a search store reads back as written");
    for (const library::SearchEntry& entry : store->Entries) {
      Require(library::IsPageFileName(entry.Page), "a search store names pages in the folder");
    }
  }
}

}  // namespace tocsmith::fuzz
