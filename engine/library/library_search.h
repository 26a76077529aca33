#pragma once

// How a run of the library keeps its search index (SearchFolderName, see
// doc/search-index.md) up to date: what the store says, each page's entry
// made as it is written, the shards, the manifest, the files that go.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "library/search_shards.h"
#include "library/search_store.h"
#include "linked/outline.h"

namespace tocsmith {
class LineReader;
}

namespace tocsmith::library {

// One document of this run's index: its page and entry, and how many other
// pages link to it. `Number` orders the RFCs; empty for another document.
struct IndexedDocument {
  std::string_view Number;
  SearchEntryView Entry;
  uint32_t Cited = 0;
  bool Made = false;  // the entry was made in this run (MakeEntry), not read from the store
};

class LibrarySearch {
 public:
  // The search index of the library in `directory`.
  explicit LibrarySearch(std::string directory);

  // Makes the search folder when missing and reads the store. Throws
  // EngineError when the folder is a symbolic link or not a folder, or
  // cannot be made. A store that is missing or damaged gives no entry;
  // false when one is there that does not read as the library wrote it.
  bool Open();
  // The store's entry of page `page`; null when it has none. Valid as long
  // as the object is.
  const SearchEntryView* EntryOf(const std::string& page) const;
  // The pages the store has entries for.
  const std::unordered_set<std::string>& Pages() const { return pages_; }
  // The store was read, the manifest is the one it was written for, and
  // every file it names is there: a run that changes no page need not
  // touch the index.
  bool Intact() const;

  // The entry of a page just written from `reader` (open raw, holding the
  // text whose outline is `outline`); writes its text file unless it is
  // there. Throws EngineError. Thread-safe.
  SearchEntry MakeEntry(const std::string& page, LineReader& reader, const linked::Outline& outline,
                        std::string_view title) const;

  // Writes the index of `documents` (any order): the shards whose names are
  // new, the store, the manifest last; then removes the files that neither
  // this manifest nor the one before it names. Writes nothing when the
  // index would come out as it stands. Throws EngineError.
  void Update(std::vector<IndexedDocument> documents, unsigned jobs);

  // Removes the search files the library wrote, the manifest, the store and
  // the folder once empty: a library built without search. Never follows a
  // symbolic link; leaves files that are not the library's. Throws
  // EngineError when a file of the library cannot be removed.
  static void Remove(const std::string& directory);

 private:
  std::string InFolder(std::string_view name) const;
  std::string directory_, folder_;
  std::string storeText_;             // the store as read, which its entries are views of
  std::optional<SearchStore> store_;  // its Entries empty: they are entries_
  std::vector<SearchEntryView> entries_;
  std::unordered_map<std::string, size_t> byPage_;  // into entries_
  std::unordered_set<std::string> pages_;
  std::unordered_set<std::string> present_;  // search files in the folder as the run began, without ".js"
  std::optional<uint64_t> manifestHash_;     // of the manifest in place; nothing when there is none
};

}  // namespace tocsmith::library
