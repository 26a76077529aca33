#pragma once

// What the library keeps of its search index between runs, in its own file
// (SearchStoreName): each document's terms and text file, and the search
// files it wrote. The index page never reads it.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tocsmith::library {

// One document of the index as the store keeps it.
struct SearchEntry {
  std::string Page;   // its page, "rfc7540.html"
  std::string Text;   // its text file, "t-<hash>"
  std::string Terms;  // as EncodeTerms wrote them
};

struct SearchStore {
  std::vector<SearchEntry> Entries;   // by page, each page once
  std::vector<std::string> Current;   // the files the manifest in place names, text files included
  std::vector<std::string> Previous;  // those the manifest before it named
  uint64_t SourceHash = 0;            // of what the manifest in place was built from
  uint64_t ManifestHash = 0;          // StableHash of the manifest in place, written after the store
};

// The store as the text of its file. Pure.
std::string FormatSearchStore(const SearchStore& store);

// FormatSearchStore with the entries given apart from `store`, whose
// Entries are not looked at, handed to `write` in pieces of about a
// megabyte: a store of entries held elsewhere needs no copy of them.
void FormatSearchStore(const SearchStore& store, const std::vector<const SearchEntry*>& entries,
                       const std::function<void(std::string_view)>& write);

// Reads what FormatSearchStore wrote; nothing for bytes that are not such
// a store: one whose entries do not give the hash written with them, a
// page the library would not give a name, a file name that is not a search
// file's, a page listed twice, and with `checkTerms`, terms that ReadTerms
// refuses. Without it the terms are checked only by the hash, at a small
// part of the cost, and are to be read with ReadTerms's checks. Pure.
std::optional<SearchStore> ParseSearchStore(std::string_view bytes, bool checkTerms = true);

// True for the name of a search file other than the manifest, without
// ".js": "w-", "p-" or "t-" and 16 lowercase hex digits. Pure.
bool IsSearchName(std::string_view name) noexcept;

}  // namespace tocsmith::library
