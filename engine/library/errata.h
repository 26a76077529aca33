#pragma once

#include <cstddef>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tocsmith::library {

// The largest errata file read: the RFC Editor's whole list is some 12 MB.
inline constexpr size_t MaxErrataFileBytes = size_t{64} << 20;

// The longest original text, corrected text or notes kept; a real one is
// under 24 KB. A longer one is cut at a character's start and its erratum
// marked Truncated.
inline constexpr size_t MaxErrataTextBytes = size_t{64} << 10;

// The longest of an erratum's other values (its section, names, dates,
// status and type) kept; a real one is under 300 bytes.
inline constexpr size_t MaxErrataValueBytes = 1024;

// How many problem texts an errata file keeps; the rest are only counted.
inline constexpr size_t MaxErrataProblemsKept = 100;

// Where the RFC Editor has got with an erratum. Any other status is Other,
// its text kept in Erratum::StatusText.
enum class ErrataStatus { Verified, Reported, HeldForDocumentUpdate, Rejected, Other };

// One erratum as the RFC Editor publishes it. Its values are as read, line
// breaks made LF; a null reads as an empty text. Nothing is escaped: that
// happens where a value is written.
struct Erratum {
  std::string Id;         // "1234", without leading zeros (errata_id)
  std::string RfcNumber;  // "793", without leading zeros (doc-id "RFC793")
  ErrataStatus Status = ErrataStatus::Other;
  std::string StatusText;     // "Verified", "Held for Document Update"... (errata_status_code)
  std::string Type;           // "Technical", "Editorial"... (errata_type_code)
  std::string Section;        // free text: "4.1", "GLOBAL", "Appendix A says:"...
  std::string OriginalText;   // orig_text
  std::string CorrectedText;  // correct_text
  std::string Notes;          // may hold HTML markup, kept as text
  std::string SubmitDate;     // "YYYY-MM-DD"
  std::string SubmitterName;
  std::string VerifierName;
  std::string UpdateDate;     // "YYYY-MM-DD hh:mm:ss", or empty
  bool Truncated = false;     // a value was cut at MaxErrataTextBytes or MaxErrataValueBytes
};

// The errata of many RFCs, each RFC's in the order of their ids (as numbers),
// and one text for each record that could not be read ("record 12: no
// errata_id"), which is left out. Past the first MaxErrataProblemsKept of
// those, one last text tells how many more there were ("and 12 more
// problems").
class Errata {
 public:
  // The errata of RFC `rfcNumber` ("793"), in id order; none when it has
  // none. The span stays valid while the catalogue lives unchanged.
  std::span<const Erratum> Of(std::string_view rfcNumber) const;

  // The RFC numbers that have errata, in the order of their numbers.
  std::vector<std::string> RfcNumbers() const;

  // How many errata the catalogue holds in all.
  size_t Count() const noexcept { return count_; }

  const std::vector<std::string>& Problems() const noexcept { return problems_; }

 private:
  friend class ErrataBuilder;

  // Ordered by number: shorter first, then by digits.
  struct ByNumber {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const noexcept {
      return a.size() != b.size() ? a.size() < b.size() : a < b;
    }
  };

  std::map<std::string, std::vector<Erratum>, ByNumber> byRfc_;
  std::vector<std::string> problems_;
  size_t count_ = 0;
};

// Reads the RFC Editor's errata list (errata.json): a JSON array of records,
// each an object of string or null values (errata_id, doc-id,
// errata_status_code, errata_type_code, section, orig_text, correct_text,
// notes, submit_date, submitter_name, verifier_name, update_date; others are
// ignored). A record that is no object, lacks an errata_id or a doc-id that
// reads ("12", "RFC793"), or repeats an id read before, is left out as a
// problem; a value of another type than a string or null is read as empty
// and reported. Throws EngineError "cannot read errata '<name>': reason" for
// text that is not JSON or not an array. Thread-safe.
Errata ParseErrata(std::string_view json, const std::string& name);

// Reads the errata file at `path` (a regular file of at most
// MaxErrataFileBytes) with ParseErrata. Throws EngineError "cannot read
// errata '<path>': reason" when it cannot be opened or read, is too large,
// or does not read. Thread-safe.
Errata ReadErrata(const std::string& path);

}  // namespace tocsmith::library
