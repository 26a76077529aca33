/*
 * Decides, before any input is read, what a run does. Each input gets a page name and is skipped,
 * kept or read again. Pages the last run wrote that no input claims now are listed for removal,
 * and the run may turn out to change nothing at all. PlanLibrary walks the inputs in order, so the
 * first input for a page owns it. NothingChanged then compares the finished plan with the previous
 * state's page list. PageMustBeWritten and IndexPageMustBeWritten decide on writing from hashes
 * the caller passes in.
 */
#include "library/library_plan.h"

#include <filesystem>
#include <unordered_map>

#include "library/library_files.h"
#include "library/library_targets.h"

namespace tocsmith::library {
namespace {

namespace fs = std::filesystem;

// The page name of another document: its file name with ".html" for its
// extension.
std::string OtherPageName(const std::string& path) {
  // Only the last extension is replaced: "notes/a.b.txt" becomes "a.b.html", and "README" becomes
  // "README.html".
  return fs::path(path).filename().replace_extension(".html").string();
}

// A page someone removed is written again even though its input did not
// change.
bool NothingChanged(const PlanFacts& facts, const LibraryPlan& plan) {
  const LibraryState& previous = facts.Previous;
  // A change of settings, index file or index page, or a missing index page, means there is work
  // to do.
  if (previous.Settings != facts.SettingsKey || previous.Index != facts.Index || !facts.IndexPage ||
      *facts.IndexPage != previous.IndexPage) {
    return false;
  }
  size_t listed = 0;  // the pages of the state matched so far
  // Walks the non-skipped inputs and the previous pages in step, and matches only when every one
  // is Keep and they name the same pages in the same order. Example: previous [a, b] with a(Keep),
  // x(Skip), b(Keep) matches, but a(Keep), b(Read) does not.
  for (size_t i = 0; i < plan.Inputs.size(); ++i) {
    if (plan.Inputs[i].Step == InputStep::Skip) continue;
    if (listed == previous.Pages.size()) return false;
    const PageRecord& record = previous.Pages[listed++];
    if (record.Page != plan.Inputs[i].Page || plan.Inputs[i].Step != InputStep::Keep) return false;
  }
  // Previous pages left over, which are now removed, also count as a change.
  return listed == previous.Pages.size();
}

}  // namespace

LibraryPlan PlanLibrary(const PlanFacts& facts) {
  const std::vector<LibraryInput>& inputs = facts.Inputs;
  const std::vector<PageRecord>& previousPages = facts.Previous.Pages;
  std::unordered_map<std::string, size_t> previousByPage;
  // For a duplicate page name, emplace keeps the first record's index.
  for (size_t i = 0; i < previousPages.size(); ++i) previousByPage.emplace(previousPages[i].Page, i);
  const auto inDirectory = [&](const std::string& name) { return (fs::path(facts.Directory) / name).string(); };

  LibraryPlan plan;
  plan.SettingsChanged = facts.Previous.Settings != facts.SettingsKey;
  plan.Inputs.resize(inputs.size());
  std::unordered_map<std::string, size_t> owners;  // page -> input
  for (size_t i = 0; i < inputs.size(); ++i) {
    const LibraryInput& input = inputs[i];
    PlannedInput& planned = plan.Inputs[i];
    const std::string page = input.Number.empty() ? OtherPageName(input.Path) : PageName(input.Number);
    const auto previous = previousByPage.find(page);
    const bool inFolder = facts.Folder.contains(page);
    std::string& problem = planned.SkipReason;
    // An earlier input already owns this page. The note names the RFC when both inputs carry the
    // same number, and a page clash otherwise.
    if (const auto owner = owners.find(page); owner != owners.end()) {
      const LibraryInput& first = inputs[owner->second];
      problem = input.Number.empty() || first.Number != input.Number
                    ? "its page " + page + " is already " + first.Path + "'s"
                    : "RFC " + input.Number + " is already given by " + first.Path;
    } else if (IsReservedName(page)) {
      problem = "its page would be named " + page + ", which the library keeps for itself";
    } else if (!IsPageFileName(page)) {
      problem = "its page would be named " + page + ", which is no name for a page";
    } else if (previous == previousByPage.end() && inFolder && !facts.CarriesMark(page)) {
      problem = inDirectory(page) + " was not written by the library and is left alone";
    }
    // A skipped input keeps PlannedInput's defaults: Step Skip, an empty Page and no Previous.
    if (!problem.empty()) continue;
    owners.emplace(page, i);
    planned.Page = page;
    if (previous != previousByPage.end()) planned.Previous = previous->second;
    const std::optional<InputStamp>& stamp = facts.Stamps[i];
    // Keep needs a previous record, a stamp now, the recorded path and stamp, the page still in
    // the folder and, with a search index, its entry in the store. Any miss means Read.
    const bool upToDate = previous != previousByPage.end() && stamp &&
                          previousPages[previous->second].Input == input.Path &&
                          previousPages[previous->second].Stamp == *stamp && inFolder &&
                          (!facts.SearchPages || facts.SearchPages->contains(page));
    planned.Step = upToDate ? InputStep::Keep : InputStep::Read;
  }
  for (size_t i = 0; i < previousPages.size(); ++i) {
    // Removed holds indices into Previous.Pages for pages no input owns now.
    if (!owners.contains(previousPages[i].Page)) plan.Removed.push_back(i);
  }
  plan.NothingChanged = NothingChanged(facts, plan);
  return plan;
}

bool PageMustBeWritten(const PageRecord& record, bool fresh, bool settingsChanged, uint64_t statusHash,
                       uint64_t linksHash) {
  // A read-again input or changed settings always forces a write. Otherwise only a changed status
  // block or a change in where its links go does.
  return fresh || settingsChanged || statusHash != record.StatusHash || linksHash != record.LinksHash;
}

bool IndexPageMustBeWritten(const LibraryState& previous, const std::optional<InputStamp>& now, uint64_t textHash) {
  // Example: the same stamp as last time but a different text hash still forces a write.
  return !now || *now != previous.IndexPage || previous.IndexPageHash != textHash;
}

}  // namespace tocsmith::library
