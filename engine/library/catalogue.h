#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "library/rfc_entry.h"

namespace tocsmith::library {

// What the library knows of every RFC it shows or names: titles, dates,
// status and the four relations, each held both ways (when 7230 obsoletes
// 2616, 2616 is obsoleted by 7230). Immutable once built, so several threads
// may read it.
class Catalogue {
 public:
  // From an index file's entries, which are authoritative (for RFCs in the
  // library and for those that are not), and the headers of the library's
  // RFCs: an RFC the index lacks (newer than it) gets its entry from its
  // header, and its "Obsoletes" and "Updates" are added, inverted, to the
  // entries it names. Other headers are not consulted.
  static Catalogue BuildFromIndex(std::vector<RfcEntry> indexEntries, const std::vector<RfcEntry>& headers);

  // From the headers of the library's RFCs alone: each one's "Obsoletes" and
  // "Updates", inverted across the library. Headers without a number are
  // ignored; of two with one number the first counts.
  static Catalogue BuildFromHeaders(const std::vector<RfcEntry>& headers);

  // The entry of RFC `number` (digits, leading zeros allowed); null when the
  // catalogue has none.
  const RfcEntry* Find(std::string_view number) const;

  // Every entry, newest (highest number) first, "Not Issued" ones included.
  const std::vector<RfcEntry>& Entries() const noexcept { return entries_; }

  // True when the catalogue was built from the RFCs' headers alone, without
  // an index file.
  bool FromHeaders() const noexcept { return fromHeaders_; }

 private:
  // Adds the entries of numbered headers whose number has none yet.
  void AddHeaders(const std::vector<RfcEntry>& headers);
  void Settle();

  std::vector<RfcEntry> entries_;                           // newest first
  std::unordered_map<std::string, size_t> byNumber_;  // into entries_
  bool fromHeaders_ = false;
};

}  // namespace tocsmith::library
