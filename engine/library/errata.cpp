#include "library/errata.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <exception>
#include <iterator>
#include <memory>
#include <optional>
#include <unordered_set>
#include <utility>

#include "common/ascii.h"
#include "common/engine_error.h"
#include "common/read_remaining.h"
#include "common/text.h"
#include "library/errata_json.h"
#include "library/errata_json_module.h"
#include "linked/rfc_number.h"

namespace tocsmith::library {
namespace {

// The digits an erratum's id may have; ids run to four today.
constexpr size_t MaxIdDigits = 9;

// A value of the record, where it goes and how long it may be.
struct Field {
  std::string_view Key;
  std::string Erratum::*Member;
  size_t Limit;
};

constexpr Field Fields[] = {
    {"errata_status_code", &Erratum::StatusText, MaxErrataValueBytes},
    {"errata_type_code", &Erratum::Type, MaxErrataValueBytes},
    {"section", &Erratum::Section, MaxErrataValueBytes},
    {"orig_text", &Erratum::OriginalText, MaxErrataTextBytes},
    {"correct_text", &Erratum::CorrectedText, MaxErrataTextBytes},
    {"notes", &Erratum::Notes, MaxErrataTextBytes},
    {"submit_date", &Erratum::SubmitDate, MaxErrataValueBytes},
    {"submitter_name", &Erratum::SubmitterName, MaxErrataValueBytes},
    {"verifier_name", &Erratum::VerifierName, MaxErrataValueBytes},
    {"update_date", &Erratum::UpdateDate, MaxErrataValueBytes},
};

std::string KindOf(JsonKind kind) {
  switch (kind) {
    case JsonKind::Array:
      return "an array";
    case JsonKind::Object:
      return "an object";
    case JsonKind::Number:
      return "a number";
    case JsonKind::Bool:
      return "true or false";
    case JsonKind::Null:
      return "null";
    case JsonKind::String:
      break;
  }
  return "a string";
}

// `text` with CR LF and a lone CR made LF: most texts of the list end their
// lines in CR LF, some in LF, a few mix them.
std::string WithLfLineEnds(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t cr = text.find('\r'); cr != std::string_view::npos; cr = text.find('\r')) {
    out.append(text.substr(0, cr));
    out.push_back('\n');
    text.remove_prefix(cr + 1);
    if (!text.empty() && text.front() == '\n') text.remove_prefix(1);
  }
  out.append(text);
  return out;
}

// Cuts `text` to at most `limit` bytes at the start of a UTF-8 character
// (the parser has checked that it is UTF-8); true when it did cut.
bool CutToLimit(std::string& text, size_t limit) {
  if (text.size() <= limit) return false;
  size_t end = limit;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  text.resize(end);
  return true;
}

std::string_view KeyOf(const JsonMember& member) noexcept { return {member.Key, member.KeySize}; }

std::string_view TextOf(const JsonMember& member) noexcept { return {member.Text, member.TextSize}; }

// The string value of the first `key` in `record`, or nothing and a problem
// text for `where` when it is missing or not a string.
std::optional<std::string_view> StringAt(std::span<const JsonMember> record, std::string_view key,
                                         const std::string& where, std::string& problem) {
  const auto value =
      std::find_if(record.begin(), record.end(), [key](const JsonMember& member) { return KeyOf(member) == key; });
  if (value == record.end() || value->Kind == JsonKind::Null) {
    problem = where + ": no " + std::string(key);
    return std::nullopt;
  }
  if (value->Kind != JsonKind::String) {
    problem = where + ": " + std::string(key) + " is " + KindOf(value->Kind) + ", not a string";
    return std::nullopt;
  }
  return TextOf(*value);
}

// "0012" -> "12"; nothing for anything but one to MaxIdDigits digits that are
// not all zeros.
std::optional<std::string> IdOf(std::string_view text) {
  if (text.empty() || text.size() > MaxIdDigits || !std::all_of(text.begin(), text.end(), IsDigit)) {
    return std::nullopt;
  }
  const std::string_view id = WithoutLeadingZeros(text);
  if (id == "0") return std::nullopt;
  return std::string(id);
}

// "RFC793" (also "rfc0793", "RFC 793") -> "793"; nothing for any other name.
std::optional<std::string> RfcNumberOf(std::string_view docId) {
  docId = Trim(docId);
  if (!StartsWithNoCase(docId, "rfc")) return std::nullopt;
  const std::string_view digits = Trim(docId.substr(3));
  if (!linked::IsRfcNumber(digits)) return std::nullopt;
  const std::string_view number = WithoutLeadingZeros(digits);
  if (number == "0") return std::nullopt;
  return std::string(number);
}

ErrataStatus StatusOf(std::string_view text) {
  if (text == "Verified") return ErrataStatus::Verified;
  if (text == "Reported") return ErrataStatus::Reported;
  if (text == "Held for Document Update") return ErrataStatus::HeldForDocumentUpdate;
  if (text == "Rejected") return ErrataStatus::Rejected;
  return ErrataStatus::Other;
}

// Quoted for a problem text, cut short: the value came from outside.
std::string Quoted(std::string_view text) {
  constexpr size_t Shown = 40;
  std::string quoted = "\"";
  for (char c : text.substr(0, Shown)) quoted.push_back(static_cast<unsigned char>(c) < 32 ? ' ' : c);
  if (text.size() > Shown) quoted += "...";
  return quoted + "\"";
}

bool IdBefore(const Erratum& a, const Erratum& b) noexcept {
  return a.Id.size() != b.Id.size() ? a.Id.size() < b.Id.size() : a.Id < b.Id;
}

}  // namespace

// Takes in the records one by one and gives the catalogue they make.
class ErrataBuilder {
 public:
  void Add(JsonKind kind, std::span<const JsonMember> object, size_t position);
  Errata Finish();

 private:
  void Report(std::string problem);

  Errata errata_;
  std::unordered_set<std::string> ids_;
  size_t problemsLeftOut_ = 0;
};

void ErrataBuilder::Add(JsonKind kind, std::span<const JsonMember> object, size_t position) {
  const std::string record = "record " + std::to_string(position);
  if (kind != JsonKind::Object) {
    Report(record + ": " + KindOf(kind) + ", not an object");
    return;
  }
  Erratum erratum;
  std::string problem;
  const auto idText = StringAt(object, "errata_id", record, problem);
  if (!idText) {
    Report(std::move(problem));
    return;
  }
  const auto id = IdOf(*idText);
  if (!id) {
    Report(record + ": errata_id " + Quoted(*idText) + " is no number");
    return;
  }
  erratum.Id = *id;
  const std::string where = "erratum " + erratum.Id;
  const auto docId = StringAt(object, "doc-id", where, problem);
  if (!docId) {
    Report(std::move(problem));
    return;
  }
  const auto number = RfcNumberOf(*docId);
  if (!number) {
    Report(where + ": doc-id " + Quoted(*docId) + " names no RFC");
    return;
  }
  erratum.RfcNumber = *number;
  if (ids_.contains(erratum.Id)) {
    Report(where + ": listed again");
    return;
  }
  // One pass over the record's values; a key given twice keeps its first.
  bool seen[std::size(Fields)] = {};
  for (const JsonMember& member : object) {
    const auto field = std::find_if(std::begin(Fields), std::end(Fields),
                                    [&member](const Field& f) { return f.Key == KeyOf(member); });
    if (field == std::end(Fields) || std::exchange(seen[field - std::begin(Fields)], true)) continue;
    if (member.Kind == JsonKind::Null) continue;
    if (member.Kind != JsonKind::String) {
      Report(where + ": " + std::string(field->Key) + " is " + KindOf(member.Kind) + ", not a string");
      continue;
    }
    std::string& value = erratum.*field->Member;
    value = WithLfLineEnds(TextOf(member));
    if (CutToLimit(value, field->Limit)) {
      erratum.Truncated = true;
      Report(where + ": " + std::string(field->Key) + " cut at " + std::to_string(field->Limit) + " bytes");
    }
  }
  erratum.Status = StatusOf(erratum.StatusText);
  ids_.insert(erratum.Id);
  ++errata_.count_;
  auto& list = errata_.byRfc_[erratum.RfcNumber];
  list.push_back(std::move(erratum));
}

Errata ErrataBuilder::Finish() {
  // The list comes in id order; a list that does not is put in order.
  for (auto& entry : errata_.byRfc_) std::stable_sort(entry.second.begin(), entry.second.end(), IdBefore);
  if (problemsLeftOut_ != 0) {
    errata_.problems_.push_back("and " + std::to_string(problemsLeftOut_) +
                                (problemsLeftOut_ == 1 ? " more problem" : " more problems"));
  }
  return std::move(errata_);
}

void ErrataBuilder::Report(std::string problem) {
  if (errata_.problems_.size() < MaxErrataProblemsKept) errata_.problems_.push_back(std::move(problem));
  else ++problemsLeftOut_;
}

namespace {

// What the module's reader gives its records to, and what it leaves when
// it stops.
struct Reading {
  ErrataBuilder Builder;
  size_t Position = 0;
  std::unique_ptr<char[]> Bytes;
  std::exception_ptr Error;
};

bool BytesParsed(void* context) noexcept {
  // The parser holds all that the list gives: the bytes may go.
  static_cast<Reading*>(context)->Bytes.reset();
  return true;
}

bool RecordRead(void* context, JsonKind kind, const JsonMember* members, size_t count) noexcept {
  Reading& reading = *static_cast<Reading*>(context);
  try {
    reading.Builder.Add(kind, std::span(members, count), ++reading.Position);
    return true;
  } catch (...) {
    reading.Error = std::current_exception();
    return false;
  }
}

// The catalogue of the list of records in `bytes`, which must be followed by
// ErrataJsonPadding readable bytes when `padded`; `owned`, when given, holds
// them and is let go once they are parsed.
Errata ErrataOf(const char* bytes, size_t size, bool padded, std::unique_ptr<char[]> owned, const std::string& name) {
  const std::string what = "cannot read errata '" + name + "'";
  const ReadErrataJsonFunction read = ErrataJsonReader(what);
  Reading reading;
  reading.Bytes = std::move(owned);
  const ErrataJsonSink sink{&reading, BytesParsed, RecordRead};
  JsonKind rootKind = JsonKind::Null;
  char reason[256] = "";
  switch (read(bytes, size, padded, &sink, &rootKind, reason, sizeof reason)) {
    case ErrataJsonResult::Read:
      return reading.Builder.Finish();
    case ErrataJsonResult::NotJson:
      throw EngineError(what + ": not JSON (" + reason + ")");
    case ErrataJsonResult::NotAnArray:
      throw EngineError(what + ": not an array of records but " + KindOf(rootKind));
    case ErrataJsonResult::Stopped:
      if (reading.Error) std::rethrow_exception(reading.Error);
      break;
    case ErrataJsonResult::Failed:
      throw EngineError(what + ": " + reason);
  }
  throw EngineError(what + ": the JSON reader stopped");
}

}  // namespace

std::span<const Erratum> Errata::Of(std::string_view rfcNumber) const {
  const auto found = byRfc_.find(rfcNumber);
  if (found == byRfc_.end()) return {};
  return found->second;
}

std::vector<std::string> Errata::RfcNumbers() const {
  std::vector<std::string> numbers;
  numbers.reserve(byRfc_.size());
  for (const auto& entry : byRfc_) numbers.push_back(entry.first);
  return numbers;
}

Errata ParseErrata(std::string_view json, const std::string& name) {
  return ErrataOf(json.data(), json.size(), false, nullptr, name);
}

Errata ReadErrata(const std::string& path) {
  const std::string what = "cannot read errata";
  const FileDescriptor file = OpenRegularFile(path, what);
  struct stat status {};
  if (::fstat(file.Get(), &status) != 0) throw EngineError::FromErrno(what, path, errno);
  const auto tooLarge = [&] {
    return EngineError(what + " '" + path + "': more than " + std::to_string(MaxErrataFileBytes >> 20) + " MB");
  };
  if (static_cast<uint64_t>(status.st_size) > MaxErrataFileBytes) throw tooLarge();
  // Read in place with the parser's padding after it, so that it is neither
  // copied nor cleared first; a file that grows while it is read is still
  // cut off at the limit.
  constexpr size_t Padding = ErrataJsonPadding;
  size_t capacity = static_cast<size_t>(status.st_size) + 1 + Padding;
  auto bytes = std::make_unique_for_overwrite<char[]>(capacity);
  size_t used = 0;
  for (;;) {
    if (capacity - used < 1 + Padding) {
      auto larger = std::make_unique_for_overwrite<char[]>(capacity * 2);
      std::copy_n(bytes.get(), used, larger.get());
      bytes = std::move(larger);
      capacity *= 2;
    }
    const ssize_t count = ::read(file.Get(), bytes.get() + used, capacity - used - Padding);
    if (count < 0) {
      if (errno == EINTR) continue;
      throw EngineError::FromErrno(what, path, errno);
    }
    if (count == 0) break;
    used += static_cast<size_t>(count);
    if (used > MaxErrataFileBytes) throw tooLarge();
  }
  const char* text = bytes.get();
  return ErrataOf(text, used, true, std::move(bytes), path);
}

}  // namespace tocsmith::library
