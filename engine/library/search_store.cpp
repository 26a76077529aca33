/*
 * Writes and reads the file the library keeps its search index in between runs. The layout is: a
 * signature, the source and manifest hashes, two name lists, an entry count, a hash of the entry
 * bytes, and then each entry as three length-prefixed strings (page, text file, terms).
 * FormatSearchStore passes over the entries twice, once to hash them and once to emit them in
 * pieces, so the whole entry list is never built as one string. ParseSearchStoreInPlace checks the
 * signature, every length, the entry hash, each name and, on request, each entry's terms;
 * ParseSearchStore copies the result into owning strings.
 */
#include "library/search_store.h"

#include <algorithm>
#include <cstring>
#include <unordered_set>

#include "library/library_files.h"
#include "library/search_encoding.h"
#include "library/search_terms.h"

namespace tocsmith::library {
namespace {

// The format number is part of the signature, so a store written with any other signature is
// refused by the parser.
constexpr std::string_view Signature = "tocsmith search store 5\n";

// A hash of the entries' bytes, eight at a time, given in pieces: the store
// of thousands of RFCs takes a few hundred megabytes, checked at every run.
class EntriesHash {
 public:
  // Input is buffered into 8-byte words, so the result does not depend on how the bytes are split:
  // the writer adds one entry at a time, while the reader adds all remaining bytes in one call,
  // and both must get the same hash.
  void Add(std::string_view bytes) noexcept {
    size_ += bytes.size();
    while (!bytes.empty()) {
      const size_t take = std::min(bytes.size(), 8 - held_);
      std::memcpy(word_ + held_, bytes.data(), take);
      held_ += take;
      bytes.remove_prefix(take);
      if (held_ == 8) Mix();
    }
  }
  // The tail is zero-padded, and a full zero word is mixed in even when nothing is held; XORing in
  // the total size keeps "ab" and "ab\0" apart, since both pad to the same word but have sizes 2
  // and 3.
  uint64_t Finish() noexcept {
    std::memset(word_ + held_, 0, 8 - held_);
    Mix();
    return hash_ ^ size_;
  }

 private:
  // Mixes one full word into the state and resets the buffer for the next eight bytes.
  void Mix() noexcept {
    uint64_t word;
    std::memcpy(&word, word_, 8);
    hash_ = (hash_ ^ word) * 0xFF51AFD7ED558CCDull;
    hash_ ^= hash_ >> 29;
    held_ = 0;
  }
  // Starts from a fixed nonzero seed; size_ counts every byte passed to Add.
  uint64_t hash_ = 0x9E3779B97F4A7C15ull, size_ = 0;
  char word_[8] = {};
  size_t held_ = 0;
};

// Least significant byte first, the same order StoreReader::Fixed64 reads back.
void AppendFixed64(std::string& out, uint64_t value) {
  for (int i = 0; i < 8; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

void AppendBytes(std::string& out, std::string_view bytes) {
  AppendVarint(out, bytes.size());
  out += bytes;
}

// A varint count, then each name as a length-prefixed string.
void AppendNames(std::string& out, const std::vector<std::string>& names) {
  AppendVarint(out, names.size());
  for (const std::string& name : names) AppendBytes(out, name);
}

// Reads the store's parts one after another; every failure is final.
class StoreReader {
 public:
  explicit StoreReader(std::string_view bytes) : bytes_(bytes) {}
  // A count larger than the bytes left is refused, because every counted item takes at least one
  // byte; this stops a corrupt count from driving a huge reserve.
  std::optional<uint32_t> Count() {
    const auto value = ReadVarint(bytes_, at_);
    if (!value || *value > bytes_.size() - at_) return std::nullopt;
    return value;
  }
  // Returns a view into the input and moves past it; a length running beyond the end is refused.
  std::optional<std::string_view> Bytes() {
    const auto size = ReadVarint(bytes_, at_);
    if (!size || *size > bytes_.size() - at_) return std::nullopt;
    const std::string_view read = bytes_.substr(at_, *size);
    at_ += *size;
    return read;
  }
  std::optional<uint64_t> Fixed64() {
    if (bytes_.size() - at_ < 8) return std::nullopt;
    uint64_t value = 0;
    for (int i = 0; i < 8; ++i) value |= uint64_t{static_cast<uint8_t>(bytes_[at_ + i])} << (8 * i);
    at_ += 8;
    return value;
  }
  // Appends to `names`, and fails on the first truncated string or on any name that IsSearchName
  // rejects.
  bool Names(std::vector<std::string>& names) {
    const auto count = Count();
    if (!count) return false;
    for (uint32_t i = 0; i < *count; ++i) {
      const auto name = Bytes();
      if (!name || !IsSearchName(*name)) return false;
      names.emplace_back(*name);
    }
    return true;
  }
  bool AtEnd() const { return at_ == bytes_.size(); }
  std::string_view Rest() const { return bytes_.substr(at_); }

 private:
  std::string_view bytes_;
  size_t at_ = 0;
};

}  // namespace

// 18 is the two-character prefix plus 16 hex digits; uppercase hex digits are refused.
bool IsSearchName(std::string_view name) noexcept {
  if (name.size() != 18 || (name[0] != 'w' && name[0] != 'p' && name[0] != 't') || name[1] != '-') return false;
  for (const char c : name.substr(2)) {
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return true;
}

void FormatSearchStore(const SearchStore& store, const std::vector<SearchEntryView>& entries,
                       const std::function<void(std::string_view)>& write) {
  // The buffer is flushed once it reaches 1 MiB, so a piece can exceed that by up to one entry.
  constexpr size_t PieceBytes = size_t{1} << 20;
  // The entries' hash comes before them: they are gone through twice,
  // never held whole.
  std::string out(Signature);
  AppendFixed64(out, store.SourceHash);
  AppendFixed64(out, store.ManifestHash);
  AppendNames(out, store.Current);
  AppendNames(out, store.Previous);
  // The count precedes the entries' hash, and the parser reads the two in that same order.
  AppendVarint(out, entries.size());
  std::string entry;
  // Runs `use` on each entry's serialised bytes, reusing one buffer, so each pass builds only one
  // entry at a time.
  const auto each = [&](const auto& use) {
    for (const SearchEntryView& item : entries) {
      entry.clear();
      AppendBytes(entry, item.Page);
      AppendBytes(entry, item.Text);
      AppendBytes(entry, item.Terms);
      use(entry);
    }
  };
  EntriesHash hash;
  each([&](const std::string& bytes) { hash.Add(bytes); });
  // The hash has to be written before the entries, which is why there is a first pass used only
  // for hashing.
  AppendFixed64(out, hash.Finish());
  each([&](const std::string& bytes) {
    out += bytes;
    if (out.size() >= PieceBytes) {
      write(out);
      out.clear();
    }
  });
  // Sends whatever is left; this can be empty if the last entry had just triggered a flush.
  write(out);
}

std::string FormatSearchStore(const SearchStore& store) {
  std::vector<SearchEntryView> entries;
  for (const SearchEntry& entry : store.Entries) entries.emplace_back(entry);
  std::string text;
  FormatSearchStore(store, entries, [&](std::string_view piece) { text += piece; });
  return text;
}

std::optional<SearchStoreInPlace> ParseSearchStoreInPlace(std::string_view bytes, bool checkTerms) {
  if (!bytes.starts_with(Signature)) return std::nullopt;
  StoreReader reader(bytes.substr(Signature.size()));
  SearchStoreInPlace read;
  SearchStore& store = read.Store;
  const auto hash = reader.Fixed64();
  const auto manifestHash = reader.Fixed64();
  if (!hash || !manifestHash || !reader.Names(store.Current) || !reader.Names(store.Previous)) return std::nullopt;
  store.SourceHash = *hash;
  store.ManifestHash = *manifestHash;
  const auto count = reader.Count();
  const auto entriesHash = reader.Fixed64();
  if (!count || !entriesHash) return std::nullopt;
  EntriesHash entries;
  // The hash covers every remaining byte, including any bytes past the last entry; such leftovers
  // are also refused by the AtEnd check at the end.
  entries.Add(reader.Rest());
  if (entries.Finish() != *entriesHash) return std::nullopt;
  std::unordered_set<std::string_view> pages;
  read.Entries.reserve(*count);
  for (uint32_t i = 0; i < *count; ++i) {
    const auto page = reader.Bytes();
    const auto text = reader.Bytes();
    const auto terms = reader.Bytes();
    // Each entry needs three strings, a page name IsPageFileName accepts, a text name with the
    // "t-" prefix, and a page not seen before; its terms are run through the full ReadTerms check
    // only when checkTerms is set.
    if (!page || !text || !terms || !IsPageFileName(*page) || !text->starts_with("t-") || !IsSearchName(*text) ||
        !pages.insert(*page).second || (checkTerms && !ReadTerms(*terms))) {
      return std::nullopt;
    }
    read.Entries.emplace_back(*page, *text, *terms);
  }
  if (!reader.AtEnd()) return std::nullopt;
  return read;
}

std::optional<SearchStore> ParseSearchStore(std::string_view bytes, bool checkTerms) {
  std::optional<SearchStoreInPlace> read = ParseSearchStoreInPlace(bytes, checkTerms);
  if (!read) return std::nullopt;
  // Moves the header fields, then copies each entry's three fields into strings so the result no
  // longer depends on `bytes`.
  SearchStore store = std::move(read->Store);
  store.Entries.reserve(read->Entries.size());
  for (const SearchEntryView& entry : read->Entries) {
    store.Entries.push_back({std::string(entry.Page), std::string(entry.Text), std::string(entry.Terms)});
  }
  return store;
}

}  // namespace tocsmith::library
