#include "library/library_build.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <filesystem>
#include <functional>
#include <iterator>
#include <memory>
#include <mutex>
#include <numeric>
#include <optional>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "common/ascii.h"
#include "common/engine_error.h"
#include "common/file_descriptor.h"
#include "common/fragment_writer.h"
#include "common/job.h"
#include "common/line_reader.h"
#include "common/read_remaining.h"
#include "library/atomic_file.h"
#include "library/catalogue.h"
#include "library/errata.h"
#include "library/errata_html.h"
#include "library/for_each_in_parallel.h"
#include "library/index_file.h"
#include "library/index_page.h"
#include "library/input_outline.h"
#include "library/library_files.h"
#include "library/library_plan.h"
#include "library/library_search.h"
#include "library/library_state.h"
#include "library/library_targets.h"
#include "library/local_pages.h"
#include "library/rfc_header.h"
#include "library/search_highlight.h"
#include "library/status_block.h"
#include "linked/linked_job.h"
#include "linked/outline.h"

namespace tocsmith::library {
namespace {

namespace fs = std::filesystem;

// Raised whenever what a page is made of changes shape or its links are made
// otherwise, so that an older library is written again whole.
constexpr std::string_view FormatVersion = "5";

// A state file larger than this is not one the library wrote: thousands of
// RFCs take a few megabytes.
constexpr size_t MaxStateBytes = size_t{256} << 20;

// One of the library's own files in its folder, never followed through a
// link. Throws EngineError, also for a file of more than `limit` bytes.
std::string ReadOwnFile(const std::string& path, size_t limit) {
  const FileDescriptor file = OpenRegularFile(path, "cannot read", O_NOFOLLOW);
  struct stat status {};
  if (::fstat(file.Get(), &status) != 0) throw EngineError::FromErrno("cannot read", path, errno);
  if (static_cast<uint64_t>(status.st_size) > limit) throw EngineError("cannot read '" + path + "': too large");
  return ReadRemaining(file.Get(), "cannot read", path);
}

// The RFC number of a page name that PageName gives ("rfc2616.html");
// nothing for any other name.
std::optional<std::string> RfcNumberOfPageName(std::string_view page) {
  if (!page.starts_with("rfc") || !page.ends_with(".html")) return std::nullopt;
  const std::string_view number = page.substr(3, page.size() - 8);
  if (!IsRfcNumber(number) || number.front() == '0') return std::nullopt;
  return std::string(number);
}

// `text` with every `from` replaced by `to`.
std::string ReplaceAll(std::string text, std::string_view from, std::string_view to) {
  for (size_t at = text.find(from); !from.empty() && at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

// Forwards to the library's targets and, with `record`, remembers which RFCs
// one page's text links to; for an RFC still pending, first waits for it
// through `await`. Used by one conversion at a time.
class RecordingTargets final : public linked::RfcTargets {
 public:
  RecordingTargets(const LibraryTargets& targets, const LocalPages& pages,
                   const std::function<void(std::string_view)>& await, bool record)
      : targets_(targets), pages_(pages), await_(await), record_(record) {}
  std::string Page(std::string_view number) const override { return targets_.Page(number, Record(number)); }
  std::string Section(std::string_view number, std::string_view key) const override {
    return targets_.Section(number, key, Record(number));
  }
  // Whether a URL goes to the RFC's page here also changes when it comes or
  // goes.
  bool IsLocal(std::string_view number) const override { return Record(number).Local; }
  // Each number once, in order.
  std::vector<std::string> Asked() const {
    std::vector<std::string> numbers = asked_;
    std::sort(numbers.begin(), numbers.end(), [](const std::string& a, const std::string& b) { return NumberLess(a, b); });
    numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
    return numbers;
  }

 private:
  // A page names most RFCs many times, often one right after another: a
  // list with repeats, sorted once at the end, costs less than a set, and
  // the RFC named last is not looked up again. Once settled, an RFC's
  // standing does not change.
  LocalPages::Found Record(std::string_view number) const {
    if (last_ && last_->Number == number) return last_->Standing;
    LocalPages::Found standing = pages_.Look(number);
    if (standing.Pending) {
      await_(number);
      standing = pages_.Look(number);
    }
    if (record_) asked_.emplace_back(number);
    last_ = Named{std::string(number), standing};
    return standing;
  }

  const LibraryTargets& targets_;
  const LocalPages& pages_;
  const std::function<void(std::string_view)>& await_;
  bool record_;
  mutable std::vector<std::string> asked_;
  struct Named {
    std::string Number;
    LocalPages::Found Standing;
  };
  mutable std::optional<Named> last_;  // the RFC named last, settled
};

// What the library adds to one of its pages: links through the recording
// targets, its status block, its mark, its errata's marks and elements, and
// the highlight of the words a search led to it with.
class LibraryPage final : public linked::PageDecoration {
 public:
  LibraryPage(const RecordingTargets& targets, std::string statusBlock,
              std::unordered_map<std::string, std::string> marks = {}, std::string afterMain = {})
      : targets_(targets), statusBlock_(std::move(statusBlock)), marks_(std::move(marks)),
        afterMain_(std::move(afterMain)) {}
  const linked::RfcTargets& Targets() const override { return targets_; }
  std::string StatusBlock() const override { return statusBlock_; }
  std::string StatusBlockStyle() const override {
    return statusBlock_.empty() ? std::string() : std::string(StatusBlockStyleSheet());
  }
  std::string Generator() const override { return std::string(GeneratorMark); }
  std::string HeadingMarks(std::string_view headingId) const override {
    if (marks_.empty()) return {};
    const auto found = marks_.find(std::string(headingId));
    return found == marks_.end() ? std::string() : found->second;
  }
  std::string AfterMain() const override { return afterMain_ + std::string(SearchHighlightElement()); }

 private:
  const RecordingTargets& targets_;
  std::string statusBlock_;
  std::unordered_map<std::string, std::string> marks_;  // by heading id
  std::string afterMain_;
};

// What a page's status hash covers: its status block as the catalogue makes
// it and, with errata, every value of them. What the page shows of its
// errata follows from those and its input's headings, so a page whose input
// is kept need not be read to know whether its errata changed.
uint64_t StatusHashOf(const std::string& block, std::span<const Erratum> errata) {
  const uint64_t hash = StableHash(block);
  return errata.empty() ? hash : ErrataHash(errata, hash);
}

// Where a page's links to other RFCs lead, as one number: it changes when one
// of those RFCs comes or goes, or its headings change.
uint64_t HashLinks(const std::vector<std::string>& links, const LocalPages& pages) {
  uint64_t hash = StableHash({});
  for (const std::string& number : links) {
    hash = StableHash(number, hash);
    const bool local = pages.Contains(number);
    hash = StableHash(local ? std::string_view("\x02") : std::string_view("\x01"), hash);
    if (local) hash = StableHash(pages.SectionIds(number), hash);
  }
  return hash;
}

// What the library keeps of an input from its outline: its page's name, its
// header and title.
PageRecord RecordOf(const LibraryInput& input, const std::string& page, const linked::Outline& outline) {
  PageRecord record;
  record.Page = page;
  record.Input = input.Path;
  record.DocumentTitle = linked::DocumentTitle(outline, input.Path);
  if (!input.Number.empty()) {
    record.Header = ReadHeader(outline);
    record.Header.Number = input.Number;  // the file's name decides which RFC it is
    if (record.Header.Title.empty()) record.Header.Title = outline.Title;
  }
  return record;
}

// An input read and outlined, its page still to be written from the same
// bytes.
struct ReadInput {
  LineReader Reader;
  linked::Outline Outline;
};

// Inputs read ahead of their turn hold at most this many bytes: past it, one
// is read again when its turn comes.
constexpr size_t HeldBytesLimit = size_t{4} << 20;

// A page written ahead of its turn is written within the page that names it,
// and may itself name one still pending: so many pages deep, one read ahead
// is held for its turn instead.
constexpr int WriteAheadDepth = 4;
// The pages being written ahead on this thread, one within another.
thread_local int writingAhead = 0;

class LibraryRun {
 public:
  LibraryRun(const LibrarySettings& settings, const GatheredInputs& inputs, const LibraryReporting& reporting)
      : settings_(settings), inputs_(inputs), reporting_(reporting), directory_(settings.Directory) {}

  LibraryOutcome Run();

 private:
  std::string InDirectory(std::string_view name) const { return (directory_ / name).string(); }
  // A page someone removed is written again even though its input did not
  // change.
  bool PageIsThere(const std::string& page) const { return inFolder_.contains(page); }
  IndexFile ReadIndex();
  void ReadErrataFile();
  std::span<const Erratum> ErrataOf(const std::string& number) const {
    return errata_ && !number.empty() ? errata_->Of(number) : std::span<const Erratum>();
  }
  std::optional<IndexFile> ReadIndexUnlessAsLastRead();
  void MakeFolder() const;
  enum class StateFound { Good, Missing, Damaged };
  StateFound LoadState();
  void ListFolder();
  void AdoptMarkedPages();
  void RefuseToEmpty() const;
  void LoadPageDetails();
  void Plan();
  void KeepEverything();
  void LookAtHeaders(const std::vector<size_t>& order);
  void ReadInputs(const Catalogue& catalogue, const LibraryTargets& targets);
  void WriteKeptPages(const Catalogue& catalogue, const LibraryTargets& targets);
  std::unique_ptr<ReadInput> Read(size_t i);
  void ReadFailed(size_t i, const std::exception& error);
  void ReadAhead(size_t i, const Catalogue& catalogue, const LibraryTargets& targets);
  void Await(std::string_view number, const Catalogue& catalogue, const LibraryTargets& targets);
  void Hold(size_t i, std::unique_ptr<ReadInput> read);
  void TakeRecord(size_t i, const ReadInput& read);
  void Write(size_t i, ReadInput& input, const Catalogue& catalogue, const LibraryTargets& targets);
  bool WriteStage(size_t i, ReadInput& input, const linked::PageDecoration& decoration);
  // `indexPageHash`: of the index page's text once it stands.
  void WriteState(bool interim, std::optional<uint64_t> indexPageHash = std::nullopt);
  std::string IndexPageText(const Catalogue& catalogue, const LibraryTargets& targets) const;
  void UpdateSearch();

  // What the run knows of one input.
  struct InputRun {
    std::string Page;                  // empty: skipped
    std::optional<InputStamp> Stamp;   // taken before it is read
    int StampError = 0;                // errno when it has no stamp
    std::optional<PageRecord> Record;  // the page as it will stand
    bool Fresh = false;    // read again, its page to be written
    bool WrittenAhead = false;  // its page written when another named it, not in its turn
    bool Failed = false;
    bool Rewrite = false;  // its page is to be written
    std::optional<SearchEntry> Search;  // its search entry, made as its page was written
    bool SearchFailed = false;          // its page was written, its search entry not
  };

  const LibrarySettings& settings_;
  const GatheredInputs& inputs_;
  const LibraryReporting& reporting_;
  fs::path directory_;
  std::unordered_set<std::string> inFolder_;  // the names in the folder as the run began
  std::vector<std::string> staleTemporaries_;  // the paths of the temporary files there
  std::string settingsKey_;
  IndexRecord index_;  // the index file of this run
  std::optional<Errata> errata_;  // the errata list of this run, when there is one
  LibraryState old_;
  std::string oldStateText_;
  LibraryPlan plan_;
  std::vector<InputRun> runs_;                          // by input
  LocalPages localPages_;      // the RFCs with a page once this run is done
  std::atomic<size_t> readDone_ = 0;     // inputs read or settled, for Progress
  std::atomic<size_t> writtenDone_ = 0;  // pages written, for Progress
  std::atomic<size_t> toWrite_ = 0;      // pages to be written, as far as known
  // By input to be read: Unclaimed, then Reading while one thread reads it,
  // then Done once its section ids are settled and what was read is held
  // (or let go).
  enum Claim : int { Unclaimed, Reading, Done };
  std::unique_ptr<std::atomic<int>[]> claims_;
  // The inputs read with targets, the RFCs ascending by number first.
  std::vector<size_t> order_;
  std::function<void(std::string_view)> await_;
  // Inputs read ahead of their turn, and the bytes they hold.
  std::unordered_map<size_t, std::unique_ptr<ReadInput>> held_;
  std::mutex heldMutex_;
  size_t heldBytes_ = 0;
  std::optional<LibrarySearch> search_;  // with a search index
  LibraryOutcome outcome_;
};

// Read before anything is written: a list that does not read stops the run.
// On this thread: read on one of its own while the index file was, the
// build took longer, not shorter (130 ms more for 1,460 pages instead of
// 70), the heap that its records left behind slowing the page writers.
void LibraryRun::ReadErrataFile() {
  const std::string& path = settings_.ErrataFile.empty() ? inputs_.FolderErrata : settings_.ErrataFile;
  if (path.empty()) return;
  errata_ = ReadErrata(path);
  for (const std::string& problem : errata_->Problems()) {
    reporting_.Note(NoteKind::ErrataRecord, path + ": " + problem + " (skipped)");
  }
}

IndexFile LibraryRun::ReadIndex() {
  IndexFile index = ReadIndexFile(index_.Path);
  if (index.Entries.empty()) throw EngineError("the index file '" + index_.Path + "' holds no RFC entry");
  index_.Problems = std::move(index.Problems);
  return index;
}

// Stamped before it is read, like the inputs. An index file that the last
// run read as it stands now is read only when a page may change.
std::optional<IndexFile> LibraryRun::ReadIndexUnlessAsLastRead() {
  if (index_.Path.empty()) return std::nullopt;
  const auto stamp = StampOf(index_.Path);
  if (stamp) index_.Stamp = *stamp;
  if (stamp && old_.Index.Path == index_.Path && old_.Index.Stamp == *stamp) {
    index_.Problems = old_.Index.Problems;
    return std::nullopt;
  }
  return ReadIndex();
}

void LibraryRun::MakeFolder() const {
  std::error_code error;
  fs::create_directories(directory_, error);
  if (error || !fs::is_directory(directory_)) {
    throw EngineError::FromErrno("cannot make the library's folder", directory_.string(),
                                 error ? error.value() : ENOTDIR);
  }
}

LibraryRun::StateFound LibraryRun::LoadState() {
  const std::string path = InDirectory(StateFileName);
  struct stat status {};
  if (::lstat(path.c_str(), &status) != 0 && errno == ENOENT) return StateFound::Missing;
  std::optional<LibraryState> state;
  try {
    oldStateText_ = ReadOwnFile(path, MaxStateBytes);
    state = ParseState(oldStateText_, PageFields::Identity);
  } catch (const EngineError&) {
  }
  if (!state) {
    oldStateText_.clear();
    return StateFound::Damaged;
  }
  old_ = std::move(*state);
  return StateFound::Good;
}

// Notes the names in the folder, and the temporary files that an
// interrupted run left there.
void LibraryRun::ListFolder() {
  std::error_code error;
  for (const fs::directory_entry& entry : fs::directory_iterator(directory_, error)) {
    std::string name = entry.path().filename().string();
    if (IsTemporaryName(name)) {
      staleTemporaries_.push_back(entry.path().string());
    } else {
      inFolder_.insert(std::move(name));
    }
  }
  if (error) throw EngineError::FromErrno("cannot list folder", directory_.string(), error.value());
}

// Without a state to say which pages are the library's, those that carry its
// mark are: listed as if the last run had written them from no input, they
// are written again or, with no input left, removed.
void LibraryRun::AdoptMarkedPages() {
  std::vector<std::string> names;
  for (const std::string& name : inFolder_) {
    if (IsPageFileName(name) && CarriesMark(InDirectory(name))) names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  for (std::string& name : names) {
    PageRecord record;
    record.Header.Number = RfcNumberOfPageName(name).value_or(std::string());
    record.DocumentTitle = name;
    record.Page = std::move(name);
    old_.Pages.push_back(std::move(record));
  }
}

// An empty folder of inputs is more often a mirror gone missing (unmounted,
// renamed) than a wish to empty the library.
void LibraryRun::RefuseToEmpty() const {
  const auto& inputs = inputs_.Inputs;
  const bool anyRfc =
      std::any_of(inputs.begin(), inputs.end(), [](const LibraryInput& input) { return !input.Number.empty(); });
  const size_t rfcPages = std::count_if(old_.Pages.begin(), old_.Pages.end(), [](const PageRecord& record) {
    return RfcNumberOfPageName(record.Page).has_value();
  });
  std::string refusal;
  if (inputs.empty() && !old_.Pages.empty()) {
    refusal = "the inputs hold no document, and the library in '" + directory_.string() + "' has " +
              std::to_string(old_.Pages.size()) + (old_.Pages.size() == 1 ? " page" : " pages");
  } else if (!anyRfc && rfcPages > 0) {
    refusal = "the inputs hold no RFC, and the library in '" + directory_.string() + "' has " +
              std::to_string(rfcPages) + (rfcPages == 1 ? " page of an RFC" : " pages of RFCs");
  }
  if (!refusal.empty()) throw EngineError(refusal + ": nothing was changed (remove the folder to start again)");
}

// What LoadState left out of the pages' records, once a run needs it.
void LibraryRun::LoadPageDetails() {
  if (old_.Pages.empty()) return;
  // The text that LoadState read: it reads the same again.
  if (auto state = ParseState(oldStateText_)) old_.Pages = std::move(state->Pages);
}

// Reports what a run that finds every page up to date reports.
void LibraryRun::KeepEverything() {
  const size_t count = inputs_.Inputs.size();
  for (size_t i = 0; i < count; ++i) reporting_.Progress(status::ReadingInputs, i + 1, count);
  for (size_t i = 0; i < count; ++i) {
    if (!runs_[i].Page.empty()) reporting_.ShowStatus(i, status::PageKept);
    reporting_.Finish(i, true);
  }
  outcome_.Kept = old_.Pages.size();
  outcome_.IndexPath = InDirectory(IndexPageName);
}

// Stamps every input, before any is read, and plans the run.
void LibraryRun::Plan() {
  runs_.assign(inputs_.Inputs.size(), {});
  std::vector<std::optional<InputStamp>> stamps(runs_.size());
  // Thousands of stat calls: shared among the jobs.
  ForEachInParallel(runs_.size(), settings_.Jobs, [&](size_t i) {
    runs_[i].Stamp = stamps[i] = StampOf(inputs_.Inputs[i].Path);
    if (!stamps[i]) runs_[i].StampError = errno;
  });
  const PlanFacts facts{
      .Directory = directory_.string(),
      .Previous = old_,
      .Inputs = inputs_.Inputs,
      .Stamps = stamps,
      .Folder = inFolder_,
      .CarriesMark = [this](const std::string& page) { return CarriesMark(InDirectory(page)); },
      .SettingsKey = settingsKey_,
      .Index = index_,
      .IndexPage = StampOf(InDirectory(IndexPageName)),
      .SearchPages = search_ ? &search_->Pages() : nullptr,
  };
  plan_ = PlanLibrary(facts);
  for (size_t i = 0; i < runs_.size(); ++i) {
    const PlannedInput& planned = plan_.Inputs[i];
    runs_[i].Page = planned.Page;
    if (planned.Step == InputStep::Skip) {
      reporting_.Note(NoteKind::InputSkipped, inputs_.Inputs[i].Path + " skipped: " + planned.SkipReason);
    }
  }
}

// The headers of the RFCs `order` gives, from the first lines of each input
// alone; their pages are written later, each from one whole reading.
void LibraryRun::LookAtHeaders(const std::vector<size_t>& order) {
  ForEachInParallel(order.size(), settings_.Jobs, [&](size_t k) {
    const size_t i = order[k];
    InputRun& run = runs_[i];
    const LibraryInput& input = inputs_.Inputs[i];
    reporting_.ShowStatus(i, linked::status::ReadingOutline);
    try {
      if (!run.Stamp) throw EngineError::FromErrno("cannot read", input.Path, run.StampError);
      run.Record = RecordOf(input, run.Page, ReadOutline(input.Path, OutlinePart::Header));
      run.Record->Stamp = *run.Stamp;
    } catch (const std::exception& e) {
      ReadFailed(i, e);
      reporting_.Finish(i, false);
    }
  });
}

// Reads input `i` whole, once, and builds its outline. Throws EngineError.
std::unique_ptr<ReadInput> LibraryRun::Read(size_t i) {
  const InputRun& run = runs_[i];
  const LibraryInput& input = inputs_.Inputs[i];
  if (!run.Stamp) throw EngineError::FromErrno("cannot read", input.Path, run.StampError);
  auto read = std::make_unique<ReadInput>();
  read->Reader.Open(input.Path);
  read->Reader.SetRaw(true);
  read->Outline = linked::BuildOutline(read->Reader);
  // Its page is written from the bytes in memory: the file is let go.
  read->Reader.KeepBytesOnly();
  return read;
}

// Input `i` could not be read: its previous page, if any, is kept, and its
// RFC has that page's section ids or no page.
void LibraryRun::ReadFailed(size_t i, const std::exception& error) {
  InputRun& run = runs_[i];
  reporting_.ShowStatus(i, tocsmith::status::OpeningFailed);
  reporting_.ShowStatus(i, tocsmith::status::Failed);
  reporting_.ShowStatus(i, error.what());
  run.Failed = true;
  run.Rewrite = false;
  run.Record.reset();
  if (const auto old = plan_.Inputs[i].Previous) {
    reporting_.ShowStatus(i, status::PreviousPageKept);
    run.Record = old_.Pages[*old];
  }
  const std::string& number = inputs_.Inputs[i].Number;
  if (!number.empty()) {
    if (run.Record) {
      localPages_.Settle(number, run.Record->SectionIds);
    } else {
      localPages_.Withdraw(number);
    }
  }
}

// Writes the page of input `i` from what was read; an RFC it names that is
// still pending is waited for.
void LibraryRun::Write(size_t i, ReadInput& input, const Catalogue& catalogue, const LibraryTargets& targets) {
  InputRun& run = runs_[i];
  std::string block;
  if (!run.Record->Header.Number.empty()) {
    const RfcEntry* entry = catalogue.Find(run.Record->Header.Number);
    const RecordingTargets blockTargets(targets, localPages_, await_, false);
    block = StatusBlock(entry ? *entry : run.Record->Header, catalogue, blockTargets);
  }
  const RecordingTargets recording(targets, localPages_, await_, true);
  const std::span<const Erratum> errata = ErrataOf(run.Record->Header.Number);
  const uint64_t blockHash = StatusHashOf(block, errata);
  std::unordered_map<std::string, std::string> marks;
  std::string afterMain;
  if (!errata.empty()) {
    const PlacedErrata placed = PlaceErrata(errata, input.Outline.Headings);
    AddToStatusBlock(block, ErrataSummary(run.Record->Header.Number, placed));
    marks = ErrataMarks(placed);
    afterMain = ErrataElements(run.Record->Header.Number, placed);
  }
  const LibraryPage decoration(recording, std::move(block), std::move(marks), std::move(afterMain));
  const bool placed = WriteStage(i, input, decoration);
  if (placed) {
    PageRecord& record = *run.Record;
    record.StatusHash = blockHash;
    record.Links = recording.Asked();
    // Its own RFC and every RFC it names were settled before its links were
    // made: their ids, and so where its links lead, are known by now.
    if (!record.Header.Number.empty()) record.SectionIds = localPages_.SectionIds(record.Header.Number);
    record.LinksHash = HashLinks(record.Links, localPages_);
    if (search_) {
      try {
        run.Search = search_->MakeEntry(record.Page, input.Reader, input.Outline, record.DocumentTitle);
      } catch (const std::exception& e) {
        reporting_.ShowStatus(i, e.what());
        run.SearchFailed = true;
      }
    }
  }
  reporting_.Finish(i, placed);
  reporting_.Progress(status::WritingPages, ++writtenDone_, toWrite_);
}

// The second stage of a conversion, into a temporary file renamed into
// place: true when the page is in place. A page that fails keeps its
// previous version.
bool LibraryRun::WriteStage(size_t i, ReadInput& input, const linked::PageDecoration& decoration) {
  InputRun& run = runs_[i];
  PageRecord& record = *run.Record;
  const std::string path = InDirectory(record.Page);
  const std::string temporary = TemporaryPathFor(path);
  const auto showStatus = [&](std::string_view text) { reporting_.ShowStatus(i, text); };
  auto outcome = ConversionOutcome::Failed;
  std::string failure;
  {
    FragmentWriter writer;
    try {
      // A temporary name is new: it cannot be the input's file, and the
      // input's, let go once read, may be gone and its inode taken.
      writer.Create(temporary);
      showStatus(linked::status::WritingPage);
      linked::WritePage(input.Reader, input.Outline, record.DocumentTitle, &decoration, settings_.RfcUrlTemplate,
                        writer);
      showStatus(tocsmith::status::ClosingFiles);
      writer.Close();
      outcome = ConversionOutcome::Done;
    } catch (const std::exception& e) {
      failure = e.what();
    }
  }
  ReportOutcome(outcome, showStatus, [] {});
  bool placed = false;
  if (outcome != ConversionOutcome::Failed) {
    try {
      RenameIntoPlace(temporary, path);
      placed = true;
    } catch (const EngineError& e) {
      showStatus(tocsmith::status::ClosingFailed);
      showStatus(e.what());
    }
  } else {
    ::unlink(temporary.c_str());
    // The page is what failed to be written, not its temporary name.
    showStatus(ReplaceAll(failure, temporary, path));
  }
  if (!placed) {
    run.Failed = true;
    run.Rewrite = false;
    if (const auto old = plan_.Inputs[i].Previous) {
      showStatus(status::PreviousPageKept);
      record = old_.Pages[*old];
    } else {
      run.Record.reset();
    }
  }
  return placed;
}

// What input `i`'s reading gives its record, and its RFC's section ids to
// the pages that link to it.
void LibraryRun::TakeRecord(size_t i, const ReadInput& read) {
  InputRun& run = runs_[i];
  const LibraryInput& input = inputs_.Inputs[i];
  run.Record = RecordOf(input, run.Page, read.Outline);
  run.Record->Stamp = *run.Stamp;
  run.Fresh = true;
  run.Rewrite = true;
  // Its record takes the ids from the pages once every page is written.
  if (!input.Number.empty()) localPages_.Settle(input.Number, PackSectionIds(read.Outline.SectionIds));
  reporting_.Progress(status::ReadingInputs, ++readDone_, runs_.size());
}

// Keeps what was read of input `i` for its turn, within HeldBytesLimit;
// past it, lets it go, to be read again.
void LibraryRun::Hold(size_t i, std::unique_ptr<ReadInput> read) {
  const std::lock_guard lock(heldMutex_);
  const size_t bytes = read->Reader.BufferSize();
  if (read->Reader.KeepBytesOnly() && heldBytes_ + bytes <= HeldBytesLimit) {
    heldBytes_ += bytes;
    held_[i] = std::move(read);
  } else {
    held_[i] = nullptr;
  }
}

// Reads input `i`, claimed, ahead of its turn: its section ids are settled,
// then its page is written at once from what was read or, past
// WriteAheadDepth, what was read is held for its turn. The reading never
// waits for another page.
void LibraryRun::ReadAhead(size_t i, const Catalogue& catalogue, const LibraryTargets& targets) {
  reporting_.ShowStatus(i, linked::status::ReadingOutline);
  std::unique_ptr<ReadInput> read;
  try {
    read = Read(i);
    TakeRecord(i, *read);
  } catch (const std::exception& e) {
    read.reset();
    ReadFailed(i, e);
    reporting_.Finish(i, false);
    reporting_.Progress(status::ReadingInputs, ++readDone_, runs_.size());
  }
  const bool writeNow = read && writingAhead < WriteAheadDepth;
  if (writeNow) {
    runs_[i].WrittenAhead = true;
  } else if (read) {
    Hold(i, std::move(read));
  }
  claims_[i].store(Done, std::memory_order_release);
  claims_[i].notify_all();
  if (!writeNow) return;
  ++writingAhead;
  Write(i, *read, catalogue, targets);
  --writingAhead;
}

// Waits until pending RFC `number` is settled or withdrawn: reads its input
// ahead of its turn, and writes its page (see ReadAhead), when no thread is
// reading it; otherwise waits for that reading, which never waits.
void LibraryRun::Await(std::string_view number, const Catalogue& catalogue, const LibraryTargets& targets) {
  // Only an RFC of order_ can be pending by now.
  const auto found = std::lower_bound(order_.begin(), order_.end(), number, [&](size_t input, std::string_view wanted) {
    const std::string& of = inputs_.Inputs[input].Number;
    return !of.empty() && NumberLess(of, wanted);
  });
  if (found == order_.end() || inputs_.Inputs[*found].Number != number) return;
  const size_t i = *found;
  int claim = Unclaimed;
  if (claims_[i].compare_exchange_strong(claim, Reading)) {
    ReadAhead(i, catalogue, targets);
    return;
  }
  while ((claim = claims_[i].load(std::memory_order_acquire)) != Done) claims_[i].wait(claim);
}

// Reads the inputs of order_, each once, and writes each one's page from the
// same bytes. The RFCs come in ascending order: most pages name older RFCs,
// whose section ids are known by then; a page that names one still pending
// waits for it (see Await), which writes that one's page ahead of its turn
// or holds what was read for it.
void LibraryRun::ReadInputs(const Catalogue& catalogue, const LibraryTargets& targets) {
  ForEachInParallel(order_.size(), settings_.Jobs, [&](size_t k) {
    const size_t i = order_[k];
    int claim = Unclaimed;
    std::unique_ptr<ReadInput> read;
    if (claims_[i].compare_exchange_strong(claim, Reading)) {
      reporting_.ShowStatus(i, linked::status::ReadingOutline);
      try {
        read = Read(i);
        TakeRecord(i, *read);
      } catch (const std::exception& e) {
        ReadFailed(i, e);
        reporting_.Finish(i, false);
        reporting_.Progress(status::ReadingInputs, ++readDone_, runs_.size());
      }
      claims_[i].store(Done, std::memory_order_release);
      claims_[i].notify_all();
      if (!read) return;
    } else {
      while ((claim = claims_[i].load(std::memory_order_acquire)) != Done) claims_[i].wait(claim);
      // A page written ahead may still be being written: it is not looked
      // at here.
      if (runs_[i].WrittenAhead || runs_[i].Failed) return;
      {
        const std::lock_guard lock(heldMutex_);
        const auto held = held_.find(i);
        if (held->second) heldBytes_ -= held->second->Reader.BufferSize();
        read = std::move(held->second);
        held_.erase(held);
      }
      try {
        if (!read) read = Read(i);
      } catch (const std::exception& e) {
        ReadFailed(i, e);
        reporting_.Finish(i, false);
        return;
      }
    }
    Write(i, *read, catalogue, targets);
  });
}

// The pages whose input is unchanged: each is written again, its input read
// once, when its status block or where its links go has changed; the others
// are kept.
void LibraryRun::WriteKeptPages(const Catalogue& catalogue, const LibraryTargets& targets) {
  std::vector<size_t> order;
  for (size_t i = 0; i < runs_.size(); ++i) {
    InputRun& run = runs_[i];
    if (plan_.Inputs[i].Step != InputStep::Keep || run.Failed) {
      if (plan_.Inputs[i].Step == InputStep::Skip) reporting_.Finish(i, true);
      continue;
    }
    const PageRecord& record = *run.Record;
    std::string block;
    if (!record.Header.Number.empty()) {
      const RfcEntry* entry = catalogue.Find(record.Header.Number);
      block = StatusBlock(entry ? *entry : record.Header, catalogue, targets);
    }
    if (PageMustBeWritten(record, false, plan_.SettingsChanged, StatusHashOf(block, ErrataOf(record.Header.Number)),
                          HashLinks(record.Links, localPages_))) {
      run.Rewrite = true;
      order.push_back(i);
    } else {
      reporting_.ShowStatus(i, status::PageKept);
      reporting_.Finish(i, true);
    }
  }
  toWrite_ += order.size();
  std::stable_partition(order.begin(), order.end(), [&](size_t i) { return !PageIsThere(runs_[i].Page); });
  ForEachInParallel(order.size(), settings_.Jobs, [&](size_t k) {
    const size_t i = order[k];
    reporting_.ShowStatus(i, linked::status::ReadingOutline);
    std::unique_ptr<ReadInput> read;
    try {
      read = Read(i);
    } catch (const std::exception& e) {
      ReadFailed(i, e);
      reporting_.Finish(i, false);
      return;
    }
    Write(i, *read, catalogue, targets);
  });
}

void LibraryRun::WriteState(bool interim, std::optional<uint64_t> indexPageHash) {
  LibraryState state;
  state.Settings = settingsKey_;
  static const InputStamp NoFile{};
  std::vector<StatePage> pages;
  pages.reserve(runs_.size());
  for (const InputRun& run : runs_) {
    if (!run.Record) continue;
    // Until its page is in place, a page to be written is listed as the
    // library's, with a stamp that no input matches: an interrupted run
    // leaves it to be written again.
    pages.push_back({&*run.Record, interim && run.Rewrite ? &NoFile : &run.Record->Stamp});
  }
  if (interim && !old_.Pages.empty()) {
    std::unordered_set<std::string_view> listed;
    for (const StatePage& page : pages) listed.insert(page.Record->Page);
    for (const PageRecord& record : old_.Pages) {
      if (!listed.contains(record.Page)) pages.push_back({&record, &record.Stamp});
    }
  }
  state.Index = index_;
  // Until the index page is written, the state tells the one that stands.
  state.IndexPage = interim ? old_.IndexPage : StampOf(InDirectory(IndexPageName)).value_or(InputStamp{});
  state.IndexPageHash = interim ? old_.IndexPageHash : indexPageHash;
  std::string text = FormatState(state, pages);
  if (text == oldStateText_) return;
  WriteFileWhole(InDirectory(StateFileName), text);
  oldStateText_ = std::move(text);  // what the folder holds now
}

std::string LibraryRun::IndexPageText(const Catalogue& catalogue, const LibraryTargets& targets) const {
  IndexContents contents;
  contents.FromHeaders = catalogue.FromHeaders();
  contents.WithErrata = errata_.has_value();
  contents.WithSearch = search_.has_value();
  contents.Rfcs.reserve(runs_.size() + (catalogue.FromHeaders() ? 0 : catalogue.Entries().size()));
  std::unordered_set<std::string> shown;
  const auto addRow = [&](const RfcEntry& entry, bool absent) {
    IndexRow row;
    row.Number = entry.Number;
    row.Href = absent ? targets.Page(entry.Number) : PageHref(PageName(entry.Number));
    row.Title = entry.Title;
    row.Authors = entry.Authors;
    row.Date = entry.Date;
    row.Status = entry.Status;
    row.Absent = absent;
    for (const Erratum& erratum : ErrataOf(entry.Number)) row.Errata += erratum.Status != ErrataStatus::Rejected;
    for (const std::string& successor : entry.ObsoletedBy) {
      // The index names documents that are no RFC too ("NIC7724"): text.
      row.ObsoletedBy.emplace_back(successor, IsRfcNumber(successor) ? targets.Page(successor) : std::string());
    }
    contents.Rfcs.push_back(std::move(row));
  };
  for (const InputRun& run : runs_) {
    const std::optional<PageRecord>& record = run.Record;
    if (!record) continue;
    if (record->Header.Number.empty()) {
      IndexRow row;
      row.Href = PageHref(record->Page);
      row.Title = record->DocumentTitle;
      contents.Others.push_back(std::move(row));
      continue;
    }
    const RfcEntry* entry = catalogue.Find(record->Header.Number);
    RfcEntry fallback;
    if (!entry) {
      fallback = record->Header;
      if (fallback.Title.empty()) fallback.Title = record->DocumentTitle;
    }
    addRow(entry ? *entry : fallback, false);
    shown.insert(record->Header.Number);
  }
  if (!catalogue.FromHeaders()) {
    for (const RfcEntry& entry : catalogue.Entries()) {
      if (!entry.NotIssued && !shown.contains(entry.Number)) addRow(entry, true);
    }
  }
  // Thousands of rows: sorted by their places, each moved once.
  std::vector<size_t> newestFirst(contents.Rfcs.size());
  std::iota(newestFirst.begin(), newestFirst.end(), size_t{0});
  std::stable_sort(newestFirst.begin(), newestFirst.end(), [&](size_t a, size_t b) {
    return NumberLess(contents.Rfcs[b].Number, contents.Rfcs[a].Number);
  });
  std::vector<IndexRow> rows;
  rows.reserve(newestFirst.size());
  for (const size_t i : newestFirst) rows.push_back(std::move(contents.Rfcs[i]));
  contents.Rfcs = std::move(rows);
  std::sort(contents.Others.begin(), contents.Others.end(),
            [](const IndexRow& a, const IndexRow& b) { return a.Href < b.Href; });
  return IndexPage(contents);
}

// The search index of every page in place: the entries made this run, the
// store's for the others.
void LibraryRun::UpdateSearch() {
  std::unordered_map<std::string_view, uint32_t> cited;
  for (const InputRun& run : runs_) {
    if (!run.Record) continue;
    for (const std::string& number : run.Record->Links) {
      if (number != run.Record->Header.Number) ++cited[number];
    }
  }
  std::vector<IndexedDocument> documents;
  for (const InputRun& run : runs_) {
    if (!run.Record) continue;
    const SearchEntryView* kept = run.Search ? nullptr : search_->EntryOf(run.Record->Page);
    if (!run.Search && !kept) continue;
    const std::string& number = run.Record->Header.Number;
    const auto found = number.empty() ? cited.end() : cited.find(number);
    documents.push_back({number, run.Search ? SearchEntryView(*run.Search) : *kept,
                         found == cited.end() ? 0 : found->second, run.Search.has_value()});
  }
  search_->Update(std::move(documents), settings_.Jobs);
}

LibraryOutcome LibraryRun::Run() {
  index_.Path = settings_.IndexFile.empty() ? inputs_.FolderIndex : settings_.IndexFile;
  std::optional<IndexFile> index;
  // A folder not there yet has no state to compare with: the index file is
  // read, and found wanting, before the folder is made.
  std::error_code error;
  const bool folderThere = fs::is_directory(directory_, error);
  if (!folderThere) index = ReadIndexUnlessAsLastRead();
  ReadErrataFile();
  MakeFolder();
  const LibraryLock lock(settings_.Directory, settings_.Wait, [&] {
    reporting_.Note(NoteKind::Library, "waiting for the other run that is updating " + directory_.string());
  });
  const StateFound state = LoadState();
  if (folderThere) index = ReadIndexUnlessAsLastRead();
  for (const std::string& problem : index_.Problems) {
    reporting_.Note(NoteKind::IndexEntry, index_.Path + ": " + problem + " (skipped)");
  }
  ListFolder();
  const std::string indexPath = InDirectory(IndexPageName);
  if (state != StateFound::Good && PageIsThere(std::string(IndexPageName)) && !CarriesMark(indexPath)) {
    throw EngineError(indexPath + " was not written by the library: it is left alone, choose another folder");
  }
  if (state == StateFound::Damaged) {
    AdoptMarkedPages();
    reporting_.Note(NoteKind::Library, InDirectory(StateFileName) +
                                           " is damaged: the library is made again whole, and of the files there "
                                           "only those that carry its mark are replaced or removed");
  }
  RefuseToEmpty();
  if (settings_.Search) {
    search_.emplace(settings_.Directory);
    if (!search_->Open()) {
      reporting_.Note(NoteKind::Library,
                      InDirectory(SearchStoreName) + " is damaged: the search index is made again from the inputs");
    }
  } else {
    LibrarySearch::Remove(settings_.Directory);
  }
  // Only a run that holds the lock comes here, and it has made none of them.
  for (const std::string& path : staleTemporaries_) ::unlink(path.c_str());
  // The style sheets and the highlight's script are in every page too: a
  // program whose sheets or script differ writes the pages again. So is a
  // program whose index page's sheets or scripts differ, which a run that
  // finds nothing else changed would otherwise leave as they were.
  const uint64_t sheets = StableHash(
      IndexPageAssets(),
      StableHash(SearchHighlightElement(),
                 StableHash(StatusBlockStyleSheet(), StableHash(linked::PageStyleSheet(), StableHash(linked::Palette())))));
  settingsKey_ = std::string(FormatVersion) + " " + std::to_string(sheets) + " " + settings_.RfcUrlTemplate;
  // Pages written with errata and without differ in what their status hash
  // covers: switching the list on or off writes every page again.
  if (errata_) settingsKey_ += " errata";
  if (search_) settingsKey_ += " search";

  Plan();
  // The state does not tell which errata the pages were written with: with
  // an errata list, the pages kept are checked against it one by one.
  if (plan_.NothingChanged && !errata_ && (!search_ || search_->Intact())) {
    KeepEverything();
    return outcome_;
  }
  LoadPageDetails();
  if (!index && !index_.Path.empty()) index = ReadIndex();
  for (size_t i = 0; i < runs_.size(); ++i) {
    if (plan_.Inputs[i].Step == InputStep::Keep) runs_[i].Record = old_.Pages[*plan_.Inputs[i].Previous];
  }
  // Without an index file, the catalogue needs every RFC's header before any
  // page is written: their first lines are read ahead.
  if (!index) {
    std::vector<size_t> rfcs;
    for (size_t i = 0; i < runs_.size(); ++i) {
      if (plan_.Inputs[i].Step == InputStep::Read && !inputs_.Inputs[i].Number.empty()) rfcs.push_back(i);
    }
    LookAtHeaders(rfcs);
  }

  // The pages of this run: those kept, and their section ids, are known;
  // those to be read are pending until their outlines are built.
  std::vector<RfcEntry> headers;
  bool anyToWrite = false;
  for (size_t i = 0; i < runs_.size(); ++i) {
    InputRun& run = runs_[i];
    const LibraryInput& input = inputs_.Inputs[i];
    const bool toRead = plan_.Inputs[i].Step == InputStep::Read && !run.Failed;
    if (!input.Number.empty() && toRead) {
      localPages_.AddPending(input.Number);
    } else if (!input.Number.empty() && run.Record) {
      localPages_.Add(input.Number, run.Record->SectionIds);
    }
    if (!toRead) continue;
    // Until the reading gives its record, a page to be written is listed in
    // the interim state under its name.
    if (!run.Record) {
      if (const auto old = plan_.Inputs[i].Previous) {
        run.Record = old_.Pages[*old];
      } else {
        run.Record.emplace();
        run.Record->Page = run.Page;
        run.Record->Input = input.Path;
        run.Record->Header.Number = input.Number;
      }
    }
    run.Rewrite = true;
    anyToWrite = true;
  }
  // With nothing to write, the state as it stands already says all.
  if (anyToWrite) WriteState(true);

  // The inputs to be read in the order they are read: the RFCs ascending,
  // then the other documents.
  std::vector<size_t> order;
  for (size_t i = 0; i < runs_.size(); ++i) {
    if (plan_.Inputs[i].Step == InputStep::Read && !runs_[i].Failed) {
      order.push_back(i);
    } else {
      reporting_.Progress(status::ReadingInputs, ++readDone_, runs_.size());
    }
  }
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
    const std::string& first = inputs_.Inputs[a].Number;
    const std::string& second = inputs_.Inputs[b].Number;
    if (first.empty() || second.empty()) return !first.empty() && second.empty();
    return NumberLess(first, second);
  });
  // The catalogue takes the headers of the RFCs that the index file lacks:
  // their first lines are read ahead, and their pages written in their turn.
  if (index) {
    std::unordered_set<std::string> indexNumbers;
    for (const RfcEntry& entry : index->Entries) indexNumbers.insert(entry.Number);
    std::vector<size_t> lacking;
    std::copy_if(order.begin(), order.end(), std::back_inserter(lacking), [&](size_t i) {
      return !inputs_.Inputs[i].Number.empty() && !indexNumbers.contains(inputs_.Inputs[i].Number);
    });
    LookAtHeaders(lacking);
    std::vector<size_t> readable;
    for (const size_t i : order) {
      if (!runs_[i].Failed) {
        readable.push_back(i);
      } else {
        reporting_.Progress(status::ReadingInputs, ++readDone_, runs_.size());
      }
    }
    order = std::move(readable);
  }
  toWrite_ = order.size();
  claims_ = std::make_unique<std::atomic<int>[]>(runs_.size());
  for (const InputRun& run : runs_) {
    if (run.Record && !run.Record->Header.Number.empty()) headers.push_back(run.Record->Header);
  }
  const Catalogue catalogue =
      index ? Catalogue::BuildFromIndex(std::move(index->Entries), headers) : Catalogue::BuildFromHeaders(headers);
  headers.clear();
  index.reset();
  const LibraryTargets targets(localPages_, settings_.RfcUrlTemplate);
  await_ = [&](std::string_view number) { Await(number, catalogue, targets); };

  order_ = std::move(order);
  ReadInputs(catalogue, targets);
  WriteKeptPages(catalogue, targets);
  // An index page that would come out the same is left as it is: a run
  // that changes nothing writes nothing.
  const std::string indexText = IndexPageText(catalogue, targets);
  const uint64_t indexHash = StableHash(indexText);
  if (IndexPageMustBeWritten(old_, StampOf(indexPath), indexHash)) WriteFileWhole(indexPath, indexText);
  outcome_.IndexPath = indexPath;

  for (const size_t removed : plan_.Removed) {
    if (::unlink(InDirectory(old_.Pages[removed].Page).c_str()) == 0 || errno == ENOENT) ++outcome_.Removed;
  }
  if (search_) UpdateSearch();
  WriteState(false, indexHash);

  for (const InputRun& run : runs_) {
    if (run.SearchFailed) outcome_.AllDone = false;
    if (run.Rewrite) {
      ++outcome_.Written;
    } else if (run.Record) {
      ++outcome_.Kept;
    }
    if (run.Failed) outcome_.AllDone = false;
  }
  return outcome_;
}

}  // namespace

LibraryOutcome BuildLibrary(const LibrarySettings& settings, const GatheredInputs& inputs,
                            const LibraryReporting& reporting) {
  return LibraryRun(settings, inputs, reporting).Run();
}

}  // namespace tocsmith::library
