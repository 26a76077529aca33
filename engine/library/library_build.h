#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "library/library_inputs.h"
#include "linked/fragments.h"

namespace tocsmith::library {

// What one run of the library is asked to do.
struct LibrarySettings {
  std::string Directory;   // created when missing
  std::string IndexFile;   // the RFC Editor's index file; empty: the inputs' folder's, else none
  std::string ErrataFile;  // the RFC Editor's errata list; empty: the inputs' folder's, else none
  std::string RfcUrlTemplate = std::string(linked::DefaultRfcUrl);  // for RFCs the library lacks
  unsigned Jobs = 1;       // inputs read and pages written at a time
  bool Wait = false;       // another run holds the library: wait for it instead of failing
  bool Search = true;      // with a full-text search index (search/); without, the library's index is removed
};

// The status texts of the library's own steps; each input also shows the
// texts of the linked style's phases.
namespace status {
inline constexpr std::string_view PageKept = "Unchanged: page kept";
inline constexpr std::string_view PreviousPageKept = "The previous page is kept";
inline constexpr std::string_view ReadingInputs = "Reading the inputs";
inline constexpr std::string_view WritingPages = "Writing the pages";
}  // namespace status

// What a note is about.
enum class NoteKind {
  IndexEntry,    // an entry of the index file skipped
  ErrataRecord,  // a record of the errata file skipped
  InputSkipped,  // an input skipped: its page clashes or is not the library's
  Library,       // the library as a whole: its state, its lock
};

// How a run reports. Every function may be called from any thread and must
// not be empty.
struct LibraryReporting {
  // A status text of input `input` (an index into GatheredInputs::Inputs).
  std::function<void(size_t input, std::string_view text)> ShowStatus;
  // Input `input` has ended: `done` when its page is in place and up to date
  // (written or kept), false when it failed or was skipped.
  std::function<void(size_t input, bool done)> Finish;
  // Progress of a phase (status::ReadingInputs, status::WritingPages).
  std::function<void(std::string_view phase, size_t done, size_t all)> Progress;
  // A note on the library as a whole: a duplicate number, a page name that
  // clashes, an entry of the index file that could not be read; `kind` says
  // which notes are alike, so that a front end may count them.
  std::function<void(NoteKind kind, std::string_view note)> Note;
};

// What a run did.
struct LibraryOutcome {
  size_t Written = 0;  // pages written
  size_t Kept = 0;     // pages left as they were
  size_t Removed = 0;  // pages whose input is gone
  bool AllDone = true;  // every input ended done
  std::string IndexPath;  // the index page
};

// Builds or updates the library in settings.Directory from `inputs`: one page
// per RFC ("rfc2616.html") and per other document, each in the linked style
// with its status block, links to the library's own pages and headings, and the
// index page; with an errata list (settings.ErrataFile, else the inputs'
// folder's), each RFC's errata on its page and marks at the headings they name
// (see errata_html.h). Only what changed is written again, a page whose errata
// changed too; every file appears whole (temporary name, then renamed); files
// the library did not write are never changed or removed: those it writes carry
// its mark (GeneratorMark), which also tells them when its state is damaged.
// One run at a time holds the library (LibraryLock). An input that fails keeps
// its previous page, and its status texts say why. Throws EngineError, before
// anything is written, when the index file cannot be read or holds no entry,
// the errata list cannot be read or is no JSON array, the folder cannot be
// made, another run holds the library, an index.html there is not the
// library's, or the inputs hold no RFC while the library has pages; a failure
// while writing the index page or the state also throws, leaving the previous
// library usable.
LibraryOutcome BuildLibrary(const LibrarySettings& settings, const GatheredInputs& inputs,
                            const LibraryReporting& reporting);

}  // namespace tocsmith::library
