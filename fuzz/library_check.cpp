#include "library_check.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "library/catalogue.h"
#include "library/index_file.h"
#include "library/rfc_header.h"
#include "library/status_block.h"
#include "linked/outline.h"

namespace tocsmith::fuzz {
namespace {

void Require(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "property broken: %s\n", what);
  std::abort();
}

bool IsCleanNumber(const std::string& number) {
  return library::IsRfcNumber(number) && (number.size() == 1 || number.front() != '0');
}

bool Holds(const std::vector<std::string>& list, const std::string& number) {
  return std::find(list.begin(), list.end(), number) != list.end();
}

size_t Count(const std::string& text, std::string_view what) {
  size_t count = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++count;
  return count;
}

}  // namespace

void CheckLibraryReaders(std::string_view input) {
  library::IndexFile index = library::ParseIndexFile(input);
  std::set<std::string> numbers;
  for (const library::RfcEntry& entry : index.Entries) {
    Require(IsCleanNumber(entry.Number), "an index entry's number is digits without leading zeros");
    Require(numbers.insert(entry.Number).second, "an index lists each number once");
    for (const auto* list : {&entry.Obsoletes, &entry.ObsoletedBy, &entry.Updates, &entry.UpdatedBy, &entry.Also}) {
      for (const std::string& item : *list) {
        Require(!item.empty() && item.find(' ') == std::string::npos, "a named document is one word");
      }
    }
  }
  for (const std::string& problem : index.Problems) Require(problem.starts_with("line "), "a problem names its line");

  linked::OutlineBuilder builder;
  for (size_t from = 0; from < input.size();) {
    const size_t end = std::min(input.find('\n', from), input.size());
    builder.Add(input.substr(from, end - from));
    from = end + 1;
  }
  const library::RfcEntry header = library::ReadHeader(builder.Finish());
  Require(header.Number.empty() || IsCleanNumber(header.Number), "a header's number is digits");
  for (const auto* list : {&header.Obsoletes, &header.Updates}) {
    for (const std::string& number : *list) Require(IsCleanNumber(number), "a header lists RFC numbers");
  }
  Require(header.ObsoletedBy.empty() && header.UpdatedBy.empty(), "a header names no later RFC");

  const size_t indexed = index.Entries.size();
  const library::Catalogue catalogue = library::Catalogue::BuildFromIndex(std::move(index.Entries), {header});
  const bool headerJoins = !header.Number.empty() && numbers.count(header.Number) == 0;
  Require(catalogue.Entries().size() == indexed + (headerJoins ? 1 : 0), "the catalogue has every entry once");
  const linked::TemplateRfcTargets targets("r{n}");
  for (size_t i = 0; i < catalogue.Entries().size(); ++i) {
    const library::RfcEntry& entry = catalogue.Entries()[i];
    Require(i == 0 || library::NumberLess(entry.Number, catalogue.Entries()[i - 1].Number),
            "the catalogue lists the newest first");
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
    if (i < 16) {
      const std::string block = library::StatusBlock(entry, catalogue, targets);
      // Every element of the block has an end tag, and text is escaped.
      Require(Count(block, "<a ") == Count(block, "</a>") && Count(block, "<") == 2 * Count(block, "</"),
              "the status block's elements are closed");
    }
  }
}

}  // namespace tocsmith::fuzz
