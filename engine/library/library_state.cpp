/*
 * Writes the library's remembered state as tab-separated text, reads it back, and stamps and
 * hashes the files that state refers to. FormatState writes a fixed first line, the settings, the
 * index file's line and the index page's line, then one line per page with its fields in the order
 * of the Field enumeration. ParseState reads the lines in that same order and also accepts the two
 * earlier first lines, which come with fewer lines before the pages. Text fields are escaped on
 * the way out and unescaped on the way in, so a tab or line break inside a value cannot split a
 * line. Any malformed line makes ParseState return nothing rather than a partial state.
 */
#include "library/library_state.h"

#include <sys/stat.h>

#include <algorithm>
#include <charconv>

#include "library/library_files.h"

namespace tocsmith::library {
namespace {

// FormatState writes only this line; ParseState also accepts the two below.
constexpr std::string_view FirstLine = "tocsmith-library 3";
// Earlier states: the second, no hash of the index page's text; the first,
// no line for the index file and the index page either.
constexpr std::string_view FirstLineOfVersion2 = "tocsmith-library 2";
constexpr std::string_view FirstLineOfVersion1 = "tocsmith-library 1";

// Fields may hold any byte but the separators: tab, line feed and backslash
// are escaped.
void AppendField(std::string& out, std::string_view text) {
  // Most fields hold no such byte: the bytes between them are copied in one
  // piece.
  size_t copied = 0;
  // `copied` marks the first byte not yet appended; each escaped byte flushes the run before it.
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c != '\t' && c != '\n' && c != '\r' && c != '\\') continue;
    out.append(text.data() + copied, i - copied);
    // For example, "a\tb" is written as a, backslash, t, b, and a lone backslash becomes two.
    out += c == '\t' ? "\\t" : c == '\n' ? "\\n" : c == '\r' ? "\\r" : "\\\\";
    copied = i + 1;
  }
  // The tail after the last escaped byte, or the whole text when none was found; an empty text
  // appends nothing.
  out.append(text.data() + copied, text.size() - copied);
}

// Reverses AppendField: backslash-t, -n and -r give tab, line feed and carriage return, and a
// backslash before any other byte keeps that byte, so a doubled backslash gives one.
std::string Unescape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    // A backslash that ends the text has nothing to escape and is kept as it is.
    if (text[i] != '\\' || i + 1 == text.size()) {
      out.push_back(text[i]);
      continue;
    }
    const char next = text[++i];
    out.push_back(next == 't' ? '\t' : next == 'n' ? '\n' : next == 'r' ? '\r' : next);
  }
  return out;
}

// The numbers separated by commas, each as a field.
void AppendNumbers(std::string& out, const std::vector<std::string>& numbers) {
  for (size_t i = 0; i < numbers.size(); ++i) {
    // A comma goes before every number but the first, so an empty list writes nothing at all.
    if (i > 0) out.push_back(',');
    AppendField(out, numbers[i]);
  }
}

// "2068,2616" gives two numbers and "" gives none, so an empty list reads back as empty; a
// trailing comma adds no empty number, because the loop stops once the text is used up.
std::vector<std::string> SplitNumbers(std::string_view text) {
  std::vector<std::string> numbers;
  while (!text.empty()) {
    const size_t comma = text.find(',');
    numbers.emplace_back(text.substr(0, comma));
    if (comma == std::string_view::npos) break;
    text.remove_prefix(comma + 1);
  }
  return numbers;
}

template <typename Number>
bool ParseNumber(std::string_view text, Number& value) {
  // Accepted only when from_chars reads the whole text without error, so "", "12x", a leading '+'
  // and an out-of-range value all fail.
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size();
}

// Device, inode, size, modification time and change time: the order AppendStamp writes and
// ParseStamp reads.
constexpr int StampFieldCount = 5;

// The stamp's StampFieldCount fields.
void AppendStamp(std::string& out, const InputStamp& stamp) {
  // Device and inode are written as uint64_t, and ParseStamp reads them back through uint64_t
  // before narrowing to dev_t and ino_t.
  out += std::to_string(static_cast<uint64_t>(stamp.Device)) + '\t' +
         std::to_string(static_cast<uint64_t>(stamp.Inode)) + '\t' + std::to_string(stamp.Size) + '\t' +
         std::to_string(stamp.ModifiedNs) + '\t' + std::to_string(stamp.ChangedNs);
}

// The stamp from the StampFieldCount fields at `fields`.
bool ParseStamp(const std::string_view* fields, InputStamp& stamp) {
  // `fields` must point at StampFieldCount views; callers check the count first. On failure,
  // `stamp` may already hold some parsed fields, and callers discard it.
  uint64_t device = 0, inode = 0;
  if (!ParseNumber(fields[0], device) || !ParseNumber(fields[1], inode) || !ParseNumber(fields[2], stamp.Size) ||
      !ParseNumber(fields[3], stamp.ModifiedNs) || !ParseNumber(fields[4], stamp.ChangedNs)) {
    return false;
  }
  stamp.Device = static_cast<dev_t>(device);
  stamp.Inode = static_cast<ino_t>(inode);
  return true;
}

// Always gives at least one field: an empty line gives one empty field, and "a\t" gives "a" and
// "".
std::vector<std::string_view> SplitFields(std::string_view line) {
  std::vector<std::string_view> fields;
  for (;;) {
    const size_t tab = line.find('\t');
    fields.push_back(line.substr(0, tab));
    if (tab == std::string_view::npos) return fields;
    line.remove_prefix(tab + 1);
  }
}

// The index file's line: its path, its stamp, then each problem.
std::optional<IndexRecord> ParseIndexRecord(std::string_view line) {
  const std::vector<std::string_view> fields = SplitFields(line);
  IndexRecord index;
  // A path and a full stamp are required; any number of problems, zero included, may follow.
  if (fields.size() < 1 + StampFieldCount || !ParseStamp(&fields[1], index.Stamp)) return std::nullopt;
  index.Path = Unescape(fields[0]);
  for (size_t i = 1 + StampFieldCount; i < fields.size(); ++i) index.Problems.push_back(Unescape(fields[i]));
  return index;
}

// The index page's line: its stamp, then (but in the second version) the
// hash of its text, empty when not known.
bool ParseIndexPage(std::string_view line, bool withHash, LibraryState& state) {
  const std::vector<std::string_view> fields = SplitFields(line);
  // Exactly five fields, or six with the hash, because FormatState always writes the tab before
  // the hash.
  if (fields.size() != StampFieldCount + (withHash ? 1 : 0) || !ParseStamp(fields.data(), state.IndexPage)) {
    return false;
  }
  // An empty hash field leaves IndexPageHash unset, matching what FormatState writes when there is
  // no hash.
  if (!withHash || fields.back().empty()) return true;
  uint64_t hash = 0;
  if (!ParseNumber(fields.back(), hash)) return false;
  state.IndexPageHash = hash;
  return true;
}

// The fields of a page line, in the order FormatState writes them; FieldCount, 20, is how many a
// line must have.
enum Field {
  PageField, InputField, DeviceField, InodeField, SizeField, ModifiedField, ChangedField, NumberField, TitleField,
  AuthorsField, DateField, StatusField, ObsoletesField, UpdatesField, AlsoField, DocumentTitleField,
  SectionIdsField, StatusHashField, LinksField, LinksHashField, FieldCount
};

std::optional<PageRecord> ParseRecord(std::string_view line, PageFields wanted) {
  std::string_view fields[FieldCount];
  for (int i = 0; i < FieldCount; ++i) {
    const size_t tab = line.find('\t');
    // Each field but the last must end at a tab and the last must not, so a line with more or
    // fewer than 19 tabs is rejected.
    if ((tab == std::string_view::npos) != (i == FieldCount - 1)) return std::nullopt;
    fields[i] = line.substr(0, tab);
    if (tab != std::string_view::npos) line.remove_prefix(tab + 1);
  }
  PageRecord record;
  record.Page = Unescape(fields[PageField]);
  record.Input = Unescape(fields[InputField]);
  // The five stamp fields must stay adjacent in the enumeration, so that ParseStamp can read them
  // from &fields[DeviceField].
  static_assert(ChangedField - DeviceField + 1 == StampFieldCount);
  // These checks run for Identity too, so both modes reject the same lines.
  if (!ParseStamp(&fields[DeviceField], record.Stamp) || !ParseNumber(fields[StatusHashField], record.StatusHash) ||
      !ParseNumber(fields[LinksHashField], record.LinksHash) || !IsPageFileName(record.Page)) {
    return std::nullopt;
  }
  // Identity leaves Header, DocumentTitle, SectionIds and Links empty.
  if (wanted == PageFields::Identity) return record;
  record.Header.Number = Unescape(fields[NumberField]);
  record.Header.Title = Unescape(fields[TitleField]);
  record.Header.Authors = Unescape(fields[AuthorsField]);
  record.Header.Date = Unescape(fields[DateField]);
  record.Header.Status = Unescape(fields[StatusField]);
  record.Header.Obsoletes = SplitNumbers(fields[ObsoletesField]);
  record.Header.Updates = SplitNumbers(fields[UpdatesField]);
  record.Header.Also = SplitNumbers(fields[AlsoField]);
  record.DocumentTitle = Unescape(fields[DocumentTitleField]);
  record.SectionIds = Unescape(fields[SectionIdsField]);
  record.Links = SplitNumbers(fields[LinksField]);
  return record;
}

}  // namespace

std::optional<InputStamp> StampOf(const std::string& path) {
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0) return std::nullopt;
  // Times are whole nanoseconds: 12 s plus 500 ns gives 12000000500.
  return InputStamp{
      .Device = status.st_dev,
      .Inode = status.st_ino,
      .Size = static_cast<int64_t>(status.st_size),
      .ModifiedNs = static_cast<int64_t>(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec,
      .ChangedNs = static_cast<int64_t>(status.st_ctim.tv_sec) * 1000000000 + status.st_ctim.tv_nsec,
  };
}

std::string FormatState(const LibraryState& state) {
  std::vector<StatePage> pages;
  pages.reserve(state.Pages.size());
  // Each page is written with its own record's stamp; the pointers live only for this call.
  for (const PageRecord& record : state.Pages) pages.push_back({&record, &record.Stamp});
  return FormatState(state, pages);
}

std::string FormatState(const LibraryState& state, const std::vector<StatePage>& pages) {
  std::string out(FirstLine);
  out += "\n";
  AppendField(out, state.Settings);
  out += "\n";
  AppendField(out, state.Index.Path);
  // The index line: path, stamp, then one field per problem.
  out += '\t';
  AppendStamp(out, state.Index.Stamp);
  for (const std::string& problem : state.Index.Problems) {
    out += '\t';
    AppendField(out, problem);
  }
  out += "\n";
  AppendStamp(out, state.IndexPage);
  out += '\t';
  // With no hash the field is left empty, and ParseIndexPage reads that back as unset.
  if (state.IndexPageHash) out += std::to_string(*state.IndexPageHash);
  out += "\n";
  for (const StatePage& page : pages) {
    const PageRecord& record = *page.Record;
    const RfcEntry& header = record.Header;
    AppendField(out, record.Page);
    out += '\t';
    AppendField(out, record.Input);
    out += '\t';
    AppendStamp(out, *page.Stamp);
    out += '\t';
    // Each of the five header texts is followed by its tab.
    for (const std::string_view text : {std::string_view(header.Number), std::string_view(header.Title),
                                        std::string_view(header.Authors), std::string_view(header.Date),
                                        std::string_view(header.Status)}) {
      AppendField(out, text);
      out += '\t';
    }
    AppendNumbers(out, header.Obsoletes);
    out += '\t';
    AppendNumbers(out, header.Updates);
    out += '\t';
    AppendNumbers(out, header.Also);
    out += '\t';
    AppendField(out, record.DocumentTitle);
    out += '\t';
    AppendField(out, record.SectionIds);
    out += '\t' + std::to_string(record.StatusHash) + '\t';
    AppendNumbers(out, record.Links);
    // Every page line ends in a line feed, so a state cut inside its last line leaves text that
    // ParseState rejects.
    out += '\t' + std::to_string(record.LinksHash) + '\n';
  }
  return out;
}

std::optional<LibraryState> ParseState(std::string_view text, PageFields wanted) {
  // Returns nothing for a final piece without a line feed, and then leaves `text` unchanged.
  const auto nextLine = [&text]() -> std::optional<std::string_view> {
    const size_t end = text.find('\n');
    if (end == std::string_view::npos) return std::nullopt;
    const std::string_view line = text.substr(0, end);
    text.remove_prefix(end + 1);
    return line;
  };
  const auto first = nextLine();
  if (!first || (*first != FirstLine && *first != FirstLineOfVersion2 && *first != FirstLineOfVersion1)) {
    return std::nullopt;
  }
  const auto settings = nextLine();
  if (!settings) return std::nullopt;
  LibraryState state;
  state.Settings = Unescape(*settings);
  // A first-version state has no index lines, so Index, IndexPage and IndexPageHash keep their
  // defaults.
  if (*first != FirstLineOfVersion1) {
    const auto indexLine = nextLine();
    const auto indexPageLine = nextLine();
    // If the index line is missing, this second read fails as well, since `text` was left
    // unchanged, so checking this one covers both.
    if (!indexPageLine) return std::nullopt;
    auto index = ParseIndexRecord(*indexLine);
    // Only the current version has the hash field.
    if (!index || !ParseIndexPage(*indexPageLine, *first == FirstLine, state)) return std::nullopt;
    state.Index = std::move(*index);
  }
  // One page a line: thousands of records are not moved as the list grows.
  state.Pages.reserve(static_cast<size_t>(std::count(text.begin(), text.end(), '\n')));
  while (const auto line = nextLine()) {
    auto record = ParseRecord(*line, wanted);
    // One bad page line rejects the whole state.
    if (!record) return std::nullopt;
    state.Pages.push_back(std::move(*record));
  }
  if (!text.empty()) return std::nullopt;  // a last line without its end: the file was cut short
  return state;
}

uint64_t StableHash(std::string_view bytes, uint64_t seed) noexcept {
  uint64_t hash = seed;
  for (const char c : bytes) {
    // Each byte is read as unsigned, so bytes above 127 hash the same whatever the signedness of
    // char. Because the seed is just the running value, StableHash(b, StableHash(a)) equals the
    // hash of a followed by b.
    hash ^= static_cast<unsigned char>(c);
    hash *= 1099511628211ull;
  }
  return hash;
}

}  // namespace tocsmith::library
