/*
 * Keeps the entries in a vector with a number-to-position map. BuildFromIndex takes the index's
 * entries first, so a header adds an entry only for a number still missing. Settle then adds each
 * stated relation's inverse to the entry it names. It sorts newest first and rebuilds the map,
 * whose positions the sort made stale. Find strips leading zeros before the lookup.
 */
#include "library/catalogue.h"

#include <algorithm>

#include "common/text.h"

namespace tocsmith::library {
namespace {

// A linear search keeps each relation list free of duplicates, so an inverse that the index
// already lists is not added twice.
void AddOnce(std::vector<std::string>& list, const std::string& number) {
  if (std::find(list.begin(), list.end(), number) == list.end()) list.push_back(number);
}

}  // namespace

Catalogue Catalogue::BuildFromIndex(std::vector<RfcEntry> indexEntries, const std::vector<RfcEntry>& headers) {
  Catalogue catalogue;
  catalogue.entries_ = std::move(indexEntries);
  // emplace leaves an existing key alone, so of two index entries with one number the map points
  // at the first.
  for (size_t i = 0; i < catalogue.entries_.size(); ++i) catalogue.byNumber_.emplace(catalogue.entries_[i].Number, i);
  catalogue.AddHeaders(headers);
  catalogue.Settle();
  return catalogue;
}

Catalogue Catalogue::BuildFromHeaders(const std::vector<RfcEntry>& headers) {
  Catalogue catalogue;
  catalogue.fromHeaders_ = true;
  catalogue.AddHeaders(headers);
  catalogue.Settle();
  return catalogue;
}

void Catalogue::AddHeaders(const std::vector<RfcEntry>& headers) {
  for (const RfcEntry& header : headers) {
    // The map holds both index entries and earlier headers, so either one wins over a later header
    // with the same number.
    if (header.Number.empty() || byNumber_.count(header.Number) != 0) continue;
    byNumber_.emplace(header.Number, entries_.size());
    entries_.push_back(header);
  }
}

// Holds every relation both ways, then orders the entries newest first.
// The index already lists most relations both ways; a header names only
// what its RFC obsoletes and updates.
void Catalogue::Settle() {
  // Member pointers let one loop handle all four relations. For example, 7230 stating Obsoletes
  // 2616 adds 7230 to 2616's ObsoletedBy.
  struct Inverse {
    std::vector<std::string> RfcEntry::*Stated;
    std::vector<std::string> RfcEntry::*Inverse;
  };
  constexpr Inverse Inverses[] = {
      {&RfcEntry::Obsoletes, &RfcEntry::ObsoletedBy},
      {&RfcEntry::ObsoletedBy, &RfcEntry::Obsoletes},
      {&RfcEntry::Updates, &RfcEntry::UpdatedBy},
      {&RfcEntry::UpdatedBy, &RfcEntry::Updates},
  };
  for (size_t i = 0; i < entries_.size(); ++i) {
    for (const Inverse& relation : Inverses) {
      // Indexed, not iterated: an entry may name itself.
      const std::vector<std::string>& stated = entries_[i].*relation.Stated;
      for (size_t k = 0; k < stated.size(); ++k) {
        const auto other = byNumber_.find(stated[k]);
        // A named number with no entry gets no inverse.
        if (other == byNumber_.end() || other->second == i) continue;
        AddOnce(entries_[other->second].*relation.Inverse, entries_[i].Number);
      }
    }
  }
  // Arguments swapped: NumberLess(b, a) puts the highest number first.
  std::sort(entries_.begin(), entries_.end(),
            [](const RfcEntry& a, const RfcEntry& b) { return NumberLess(b.Number, a.Number); });
  byNumber_.clear();
  for (size_t i = 0; i < entries_.size(); ++i) byNumber_.emplace(entries_[i].Number, i);
}

const RfcEntry* Catalogue::Find(std::string_view number) const {
  // "0793" looks up "793"; "000" looks up "0".
  const auto found = byNumber_.find(std::string(WithoutLeadingZeros(number)));
  return found == byNumber_.end() ? nullptr : &entries_[found->second];
}

}  // namespace tocsmith::library
