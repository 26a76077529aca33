#include "library/library_search.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <memory>

#include "common/engine_error.h"
#include "common/file_descriptor.h"
#include "common/read_remaining.h"
#include "library/atomic_file.h"
#include "library/catalogue.h"
#include "library/library_files.h"
#include "library/library_state.h"
#include "library/search_document.h"
#include "library/search_encoding.h"
#include "library/search_terms.h"
#include "library/search_text.h"

namespace tocsmith::library {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view ManifestFileName = "manifest.js";
constexpr std::string_view ManifestMark = "tocsmithSearch(\"manifest\"";

// A store larger than this is not one the library wrote: the terms of
// thousands of RFCs take some hundreds of megabytes.
constexpr size_t MaxStoreBytes = size_t{2} << 30;
// No manifest of the library comes near it: one line per document.
constexpr size_t MaxManifestBytes = size_t{64} << 20;

// A finder keeps each form it saw: the words of so many RFCs take a few
// megabytes.
constexpr size_t PagesPerFinder = 256;

// Reads the file at `path`, never through a link; nothing when it is not
// there or is no regular file of at most `limit` bytes.
std::optional<std::string> ReadOwn(const std::string& path, size_t limit) {
  const FileDescriptor file(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  struct stat status {};
  if (!file.IsOpen() || ::fstat(file.Get(), &status) != 0 || !S_ISREG(status.st_mode) ||
      static_cast<uint64_t>(status.st_size) > limit) {
    return std::nullopt;
  }
  try {
    return ReadRemaining(file.Get(), "cannot read", path);
  } catch (const EngineError&) {
    return std::nullopt;
  }
}

// Whether the file at `path` begins as the library writes a search file
// `mark` begins. Never follows a link.
bool BeginsWith(const std::string& path, std::string_view mark) {
  const FileDescriptor file(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  struct stat status {};
  if (!file.IsOpen() || ::fstat(file.Get(), &status) != 0 || !S_ISREG(status.st_mode)) return false;
  std::string head(mark.size(), '\0');
  return ::pread(file.Get(), head.data(), head.size(), 0) == static_cast<ssize_t>(head.size()) && head == mark;
}

std::string SearchMark(std::string_view name) { return "tocsmithSearch(\"" + std::string(name) + "\""; }

// Writes a search file unless a regular file of that name and size is
// there: its name says what it holds.
void WriteSearchFile(const std::string& path, const std::string& text) {
  struct stat status {};
  if (::lstat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) &&
      static_cast<uint64_t>(status.st_size) == text.size()) {
    return;
  }
  WriteFileWhole(path, text);
}

void RemoveFile(const std::string& path) {
  if (::unlink(path.c_str()) != 0 && errno != ENOENT) throw EngineError::FromErrno("cannot remove", path, errno);
}

// The stem of a search file's name ("w-0123456789abcdef" of
// "w-0123456789abcdef.js"); empty for any other name.
std::string_view SearchStem(std::string_view fileName) {
  if (!fileName.ends_with(".js")) return {};
  const std::string_view stem = fileName.substr(0, fileName.size() - 3);
  return IsSearchName(stem) ? stem : std::string_view();
}

// The temporary files, search files and manifest in `folder`.
struct FolderListing {
  std::vector<std::string> Stems, Temporaries;
  bool Manifest = false;
};

FolderListing ListFolder(const std::string& folder) {
  FolderListing listing;
  std::error_code error;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
    const std::string name = entry.path().filename().string();
    if (IsTemporaryName(name)) {
      listing.Temporaries.push_back(entry.path().string());
    } else if (name == ManifestFileName) {
      listing.Manifest = true;
    } else if (const std::string_view stem = SearchStem(name); !stem.empty()) {
      listing.Stems.emplace_back(stem);
    }
  }
  if (error) throw EngineError::FromErrno("cannot list folder", folder, error.value());
  return listing;
}

}  // namespace

LibrarySearch::LibrarySearch(std::string directory)
    : directory_(std::move(directory)), folder_((fs::path(directory_) / SearchFolderName).string()) {}

std::string LibrarySearch::InFolder(std::string_view name) const { return (fs::path(folder_) / name).string(); }

bool LibrarySearch::Open() {
  struct stat status {};
  if (::lstat(folder_.c_str(), &status) != 0) {
    if (errno != ENOENT) throw EngineError::FromErrno("cannot use the search folder", folder_, errno);
    if (::mkdir(folder_.c_str(), 0777) != 0) {
      throw EngineError::FromErrno("cannot make the search folder", folder_, errno);
    }
  } else if (!S_ISDIR(status.st_mode)) {
    throw EngineError("cannot use the search folder '" + folder_ + "': it is " +
                      (S_ISLNK(status.st_mode) ? "a symbolic link" : "not a folder") +
                      ", and the library writes its search index only into a folder of its own");
  }
  FolderListing listing = ListFolder(folder_);
  present_.insert(listing.Stems.begin(), listing.Stems.end());
  // Only a run that holds the lock comes here, and it has made none of them.
  for (const std::string& path : listing.Temporaries) ::unlink(path.c_str());
  // A run cut short between the store and the manifest leaves a store that
  // names a manifest not in place.
  if (listing.Manifest) {
    if (const std::optional<std::string> manifest = ReadOwn(InFolder(ManifestFileName), MaxManifestBytes)) {
      manifestHash_ = StableHash(*manifest);
    }
  }
  const std::string storePath = (fs::path(directory_) / SearchStoreName).string();
  if (std::optional<std::string> text = ReadOwn(storePath, MaxStoreBytes)) {
    storeText_ = std::move(*text);
    // The entries' hash tells a damaged store; their terms are checked
    // when the shards are built from them.
    if (std::optional<SearchStoreInPlace> read = ParseSearchStoreInPlace(storeText_, false)) {
      store_ = std::move(read->Store);
      entries_ = std::move(read->Entries);
    }
  }
  if (!store_) {
    std::string().swap(storeText_);
    return ::lstat(storePath.c_str(), &status) != 0 && errno == ENOENT;
  }
  for (size_t i = 0; i < entries_.size(); ++i) {
    const SearchEntryView& entry = entries_[i];
    // An entry whose text file is gone is made again from its input.
    if (!present_.contains(std::string(entry.Text))) continue;
    byPage_.emplace(std::string(entry.Page), i);
    pages_.emplace(entry.Page);
  }
  return true;
}

const SearchEntryView* LibrarySearch::EntryOf(const std::string& page) const {
  const auto found = byPage_.find(page);
  return found == byPage_.end() ? nullptr : &entries_[found->second];
}

bool LibrarySearch::Intact() const {
  if (!store_ || manifestHash_ != store_->ManifestHash || pages_.size() != entries_.size()) return false;
  return std::all_of(store_->Current.begin(), store_->Current.end(),
                     [&](const std::string& name) { return present_.contains(name); });
}

SearchEntry LibrarySearch::MakeEntry(const std::string& page, LineReader& reader, const linked::Outline& outline,
                                     std::string_view title) const {
  // Each thread keeps its finder, and with it the stems it found, for the
  // pages it writes; a new one every so many pages bounds what it holds,
  // which grows with the words of every text it saw.
  thread_local std::unique_ptr<TermFinder> finder;
  thread_local size_t pagesFound = 0;
  if (!finder || ++pagesFound % PagesPerFinder == 0) finder = std::make_unique<TermFinder>();
  const SearchDocument document = ReadSearchDocument(reader, outline, title, *finder);
  SearchEntry entry;
  entry.Page = page;
  const std::string payload = TextPayload(document);
  entry.Text = ContentName('t', payload);
  entry.Terms = EncodeTerms(document);
  // Every page's entry is held until the shards are built: without the
  // room its growth left, the terms of thousands of RFCs take a third less.
  entry.Terms.shrink_to_fit();
  WriteSearchFile(InFolder(entry.Text + ".js"), SearchFileText(entry.Text, payload));
  return entry;
}

void LibrarySearch::Update(std::vector<IndexedDocument> documents, unsigned jobs) {
  // RFCs ascending by number, then the other documents by page: a newer
  // RFC keeps the others' numbers.
  std::sort(documents.begin(), documents.end(), [](const IndexedDocument& a, const IndexedDocument& b) {
    if (a.Number.empty() != b.Number.empty()) return b.Number.empty();
    if (!a.Number.empty() && a.Number != b.Number) return NumberLess(a.Number, b.Number);
    return a.Entry.Page < b.Entry.Page;
  });
  uint64_t source = StableHash(std::to_string(SearchFormat));
  std::vector<SearchDoc> docs;
  docs.reserve(documents.size());
  for (const IndexedDocument& document : documents) {
    docs.push_back({document.Entry.Page, document.Entry.Text, document.Cited, document.Entry.Terms, document.Made});
    source = StableHash(document.Entry.Page, source);
    source = StableHash(document.Entry.Text, source);
    source = StableHash(std::to_string(document.Cited), source);
  }
  if (Intact() && store_->SourceHash == source) return;

  const SearchIndexFacts facts = BuildSearchFiles(docs, jobs, [&](const std::string& name, const std::string& text) {
    WriteSearchFile(InFolder(name + ".js"), text);
  });
  SearchStore store;
  store.SourceHash = source;
  store.Current = facts.Names;
  for (const SearchDoc& doc : docs) store.Current.emplace_back(doc.Text);
  std::sort(store.Current.begin(), store.Current.end());
  store.Current.erase(std::unique(store.Current.begin(), store.Current.end()), store.Current.end());
  // The manifest in place made again as it was (a file of it gone, say)
  // leaves the one before it where it was.
  if (store_) store.Previous = store_->Current == store.Current ? store_->Previous : store_->Current;
  store.ManifestHash = StableHash(facts.Manifest);
  std::vector<SearchEntryView> entries;
  entries.reserve(documents.size());
  for (const IndexedDocument& document : documents) entries.push_back(document.Entry);
  std::sort(entries.begin(), entries.end(),
            [](const SearchEntryView& a, const SearchEntryView& b) { return a.Page < b.Page; });
  WriteFileInPieces(
      (fs::path(directory_) / SearchStoreName).string(),
      [&](const std::function<void(std::string_view)>& write) { FormatSearchStore(store, entries, write); });

  const std::string manifestPath = InFolder(ManifestFileName);
  if (manifestHash_ != store.ManifestHash) WriteFileWhole(manifestPath, facts.Manifest);

  // Only the files the library wrote go: those its store named, and those
  // that carry its mark, which a run cut short left unnamed. A page that
  // loaded the previous manifest still finds its files.
  std::unordered_set<std::string_view> kept(store.Current.begin(), store.Current.end());
  kept.insert(store.Previous.begin(), store.Previous.end());
  std::unordered_set<std::string_view> known;
  if (store_) {
    known.insert(store_->Current.begin(), store_->Current.end());
    known.insert(store_->Previous.begin(), store_->Previous.end());
  }
  for (const FolderListing listing = ListFolder(folder_); const std::string& stem : listing.Stems) {
    if (kept.contains(stem)) continue;
    const std::string path = InFolder(stem + ".js");
    if (known.contains(stem) || BeginsWith(path, SearchMark(stem))) RemoveFile(path);
  }
}

void LibrarySearch::Remove(const std::string& directory) {
  const std::string folder = (fs::path(directory) / SearchFolderName).string();
  const std::string storePath = (fs::path(directory) / SearchStoreName).string();
  struct stat status {};
  if (::lstat(folder.c_str(), &status) == 0 && S_ISDIR(status.st_mode)) {
    std::unordered_set<std::string> known;
    if (std::optional<std::string> text = ReadOwn(storePath, MaxStoreBytes)) {
      if (std::optional<SearchStore> store = ParseSearchStore(*text, false)) {
        known.insert(store->Current.begin(), store->Current.end());
        known.insert(store->Previous.begin(), store->Previous.end());
      }
    }
    const FolderListing listing = ListFolder(folder);
    for (const std::string& path : listing.Temporaries) ::unlink(path.c_str());
    for (const std::string& stem : listing.Stems) {
      const std::string path = (fs::path(folder) / (stem + ".js")).string();
      if (known.contains(stem) || BeginsWith(path, SearchMark(stem))) RemoveFile(path);
    }
    const std::string manifest = (fs::path(folder) / ManifestFileName).string();
    if (listing.Manifest && BeginsWith(manifest, ManifestMark)) RemoveFile(manifest);
    // A folder that still holds files of someone else's stays.
    ::rmdir(folder.c_str());
  }
  if (::lstat(storePath.c_str(), &status) == 0) RemoveFile(storePath);
}

}  // namespace tocsmith::library
