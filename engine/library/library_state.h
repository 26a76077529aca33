#pragma once

#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "library/rfc_entry.h"

namespace tocsmith::library {

// What tells whether an input file changed since its page was written.
struct InputStamp {
  dev_t Device = 0;
  ino_t Inode = 0;
  int64_t Size = -1;
  int64_t ModifiedNs = 0;
  int64_t ChangedNs = 0;
  bool operator==(const InputStamp&) const = default;
};

// The stamp of the file at `path` (followed through links); nothing when it
// cannot be read.
std::optional<InputStamp> StampOf(const std::string& path);

// One page the library wrote, and what it was made from.
struct PageRecord {
  std::string Page;    // "rfc7230.html", "draft-foo.html"
  std::string Input;   // the input's path as given
  InputStamp Stamp;    // a stamp that matches no file: rewrite at the next run
  RfcEntry Header;     // what the input's header says; Number empty for another document
  std::string DocumentTitle;    // the page's title, for the index
  std::string SectionIds;       // as PackSectionIds gives them
  uint64_t StatusHash = 0;      // of the status block written
  std::vector<std::string> Links;  // the RFCs the page's text links to
  uint64_t LinksHash = 0;       // of where those links went
};

// The index file a run made the library with.
struct IndexRecord {
  std::string Path;   // as given; empty: the run had none
  InputStamp Stamp;   // taken before it was read
  std::vector<std::string> Problems;  // its entries that could not be read, as IndexFile tells them
  bool operator==(const IndexRecord&) const = default;
};

// Everything the library remembers between runs. The pages listed are the
// files in the folder that the library wrote; all others are left alone.
struct LibraryState {
  std::string Settings;  // what every page depends on: a change rewrites them all
  IndexRecord Index;
  InputStamp IndexPage;  // the index page as the run left it
  std::optional<uint64_t> IndexPageHash;  // StableHash of its text; nothing when not known
  std::vector<PageRecord> Pages;
};

// The state as the text of the state file: a line for the settings, the
// index file and the index page, then one line per page; tab-separated
// fields. Pure.
std::string FormatState(const LibraryState& state);

// One page line of a state: the record, and the stamp to write in it.
struct StatePage {
  const PageRecord* Record;
  const InputStamp* Stamp;
};

// FormatState with the pages given apart from `state`, whose Pages are not
// looked at: a state made of records held elsewhere needs no copy of them.
// Pure.
std::string FormatState(const LibraryState& state, const std::vector<StatePage>& pages);

// How much of each page's line ParseState takes.
enum class PageFields {
  All,
  // Page, Input and Stamp, what tells whether the page is up to date, and
  // StatusHash and LinksHash: all that a run which finds nothing changed
  // needs, read in a fraction of the time. The lines are checked as for All.
  Identity,
};

// Reads what FormatState wrote, or the state of an earlier version, which
// knows no hash of the index page's text, or (the first) no index file and
// no index page either (their stamps match no file);
// nothing for a text that is not such a state, whatever `wanted`, and for
// one that lists a page under a name the library would not give it (see
// IsPageFileName): a state that names "../x" or "/x" is damaged. Pure.
std::optional<LibraryState> ParseState(std::string_view text, PageFields wanted = PageFields::All);

// A stable 64-bit hash (FNV-1a) of `bytes`, the same from run to run.
uint64_t StableHash(std::string_view bytes, uint64_t seed = 14695981039346656037ull) noexcept;

}  // namespace tocsmith::library
