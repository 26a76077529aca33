#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "library/library_inputs.h"
#include "library/library_state.h"

namespace tocsmith::library {

// What a run finds before it reads any input: everything its plan is made
// from. The references must outlive the call of PlanLibrary.
struct PlanFacts {
  std::string Directory;         // the library's folder, as notes name it
  const LibraryState& Previous;  // what the last run left; empty when none
  const std::vector<LibraryInput>& Inputs;
  // By input: its stamp, taken before it is read; nothing when it cannot
  // be read.
  const std::vector<std::optional<InputStamp>>& Stamps;
  const std::unordered_set<std::string>& Folder;  // the names in the folder as the run began
  // Whether the file of that name in the folder carries the library's mark;
  // asked only of a page the last run did not write that is in the folder.
  std::function<bool(const std::string& page)> CarriesMark;
  std::string SettingsKey;              // what every page depends on
  IndexRecord Index;                    // the index file as this run finds it
  std::optional<InputStamp> IndexPage;  // the index page now; nothing when it is not there
  // With a search index, the pages whose entries its store holds: a page
  // without one has its input read again. Null without a search index.
  const std::unordered_set<std::string>* SearchPages = nullptr;
};

// What a run does with one input.
enum class InputStep {
  Skip,  // no page: it clashes with another, or its page is not the library's
  Keep,  // its page is up to date as far as its input goes
  Read,  // its input is read again and its page written
};

struct PlannedInput {
  InputStep Step = InputStep::Skip;
  std::string Page;        // its page's name; empty when skipped
  std::string SkipReason;  // why it is skipped, for a note
  std::optional<size_t> Previous;  // the page of that name the last run wrote, into Previous.Pages
};

// The decisions a run takes before reading any input.
struct LibraryPlan {
  std::vector<PlannedInput> Inputs;  // by input
  std::vector<size_t> Removed;       // the pages the last run wrote that no input gives now, into Previous.Pages
  bool SettingsChanged = false;      // every page is written again
  // The last run made every page and the index page from the same settings,
  // index file and inputs, in the same order, and they are all still there:
  // nothing is to be read or written.
  bool NothingChanged = false;
};

// The plan of a run: each input's page name (RFC 2616's is "rfc2616.html",
// another document's its file name with ".html"), which inputs are skipped
// (a second input for one page or one RFC, a name the library keeps for
// itself or cannot give a page, a page in the folder the library did not
// write), kept or read again (also when the search index lacks its
// entry), and which pages go. Pure: it reads no file but
// through CarriesMark.
LibraryPlan PlanLibrary(const PlanFacts& facts);

// Whether the page of an input is written again: its input was read again,
// the settings changed, or its status block (`statusHash`) or where its
// links go (`linksHash`, see the run's HashLinks) differs from what `record`
// says its page was written with. Pure.
bool PageMustBeWritten(const PageRecord& record, bool fresh, bool settingsChanged, uint64_t statusHash,
                       uint64_t linksHash);

// Whether the index page is written again: it is not there, it is not the
// file the last run left (`previous`'s stamp), or its text (`textHash`, a
// StableHash) differs from the one the last run wrote, which an earlier
// state does not tell. Pure.
bool IndexPageMustBeWritten(const LibraryState& previous, const std::optional<InputStamp>& now, uint64_t textHash);

}  // namespace tocsmith::library
