#include "classic/pattern.h"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <clocale>
#include <locale.h>
#include <map>
#include <mutex>
#include <utility>

#include "common/code_page.h"
#include "common/engine_error.h"

namespace tocsmith {
namespace {

// Layout of the tables that pcre2_maketables builds (fixed by PCRE2 since its
// first release): the \s bit map starts the class bit maps, and ctypes marks
// white space with bit 0x01.
constexpr size_t ClassBitsOffset = 512;
constexpr size_t SpaceBitsOffset = ClassBitsOffset + 0;
constexpr size_t CharTypesOffset = ClassBitsOffset + 320;
constexpr uint8_t SpaceCharType = 0x01;
constexpr unsigned char VerticalTab = 0x0B;

struct TablesDeleter {
  void operator()(const uint8_t* tables) const noexcept { pcre2_maketables_free(nullptr, tables); }
};
struct CompileContextDeleter {
  void operator()(pcre2_compile_context* context) const noexcept { pcre2_compile_context_free(context); }
};
struct CodeDeleter {
  void operator()(const pcre2_code* code) const noexcept { pcre2_code_free(const_cast<pcre2_code*>(code)); }
};
struct MatchDataDeleter {
  void operator()(pcre2_match_data* data) const noexcept { pcre2_match_data_free(data); }
};

// Classification must not follow the process locale (a desktop program runs in
// the user's locale): build the tables under "C" on this thread only.
std::unique_ptr<const uint8_t, TablesDeleter> MakeCTables() {
  locale_t cLocale = newlocale(LC_CTYPE_MASK, "C", static_cast<locale_t>(nullptr));
  if (cLocale == static_cast<locale_t>(nullptr)) throw EngineError("cannot create the C locale");
  const locale_t previous = uselocale(cLocale);
  auto* tables = const_cast<uint8_t*>(pcre2_maketables(nullptr));
  uselocale(previous);
  freelocale(cLocale);
  if (tables == nullptr) throw EngineError("cannot build PCRE2 character tables");
  tables[SpaceBitsOffset + VerticalTab / 8] &= static_cast<uint8_t>(~(1u << (VerticalTab % 8)));
  tables[CharTypesOffset + VerticalTab] &= static_cast<uint8_t>(~SpaceCharType);
  return std::unique_ptr<const uint8_t, TablesDeleter>(tables);
}

// The compiled patterns are shared by every pattern object of the program,
// so that a run over many inputs compiles each pattern once rather than once
// per input. pcre2_match only reads compiled code, the JIT's included:
// threads share it, and each object keeps its own match data. The program
// uses a handful of patterns; past MaxSharedPatterns an object compiles its
// own.
constexpr size_t MaxSharedPatterns = 32;

std::shared_ptr<const pcre2_code> CompileOnce(const std::string& pattern, uint32_t flags) {
  struct Shared {
    std::mutex Mutex;
    std::unique_ptr<const uint8_t, TablesDeleter> Tables;
    std::unique_ptr<pcre2_compile_context, CompileContextDeleter> Context;
    std::map<std::pair<std::string, uint32_t>, std::shared_ptr<const pcre2_code>> Codes;
  };
  // Never freed, so that no pattern outlives its tables, not even one on a
  // thread still running while the program exits.
  static Shared* const shared = [] {
    auto made = std::make_unique<Shared>();
    made->Tables = MakeCTables();
    made->Context.reset(pcre2_compile_context_create(nullptr));
    if (!made->Context) throw EngineError("cannot create a PCRE2 compile context");
    pcre2_set_character_tables(made->Context.get(), made->Tables.get());
    pcre2_set_newline(made->Context.get(), PCRE2_NEWLINE_ANY);
    return made.release();
  }();

  const std::lock_guard lock(shared->Mutex);
  const auto key = std::make_pair(pattern, flags);
  if (const auto found = shared->Codes.find(key); found != shared->Codes.end()) return found->second;
  int errorCode = 0;
  PCRE2_SIZE errorOffset = 0;
  std::unique_ptr<pcre2_code, CodeDeleter> code(pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()),
                                                              pattern.size(), flags, &errorCode, &errorOffset,
                                                              shared->Context.get()));
  if (!code) {
    PCRE2_UCHAR message[256];
    pcre2_get_error_message(errorCode, message, sizeof message);
    throw EngineError("cannot compile pattern '" + pattern + "' at offset " + std::to_string(errorOffset) + ": " +
                      reinterpret_cast<const char*>(message));
  }
  // JIT gives the same results as the interpreter; without it (an unsupported
  // CPU) pcre2_match falls back to interpreting.
  pcre2_jit_compile(code.get(), PCRE2_JIT_COMPLETE);
  std::shared_ptr<const pcre2_code> compiled(code.release(), CodeDeleter());
  if (shared->Codes.size() < MaxSharedPatterns) shared->Codes.emplace(key, compiled);
  return compiled;
}

}  // namespace

struct PatternObject::Handles {
  std::shared_ptr<const pcre2_code> Code;
  std::unique_ptr<pcre2_match_data, MatchDataDeleter> MatchData;
};

PatternObject::PatternObject() : handles_(std::make_unique<Handles>()) {}

PatternObject::~PatternObject() = default;

void PatternObject::RegEx(std::string_view pattern) {
  if (pattern == regEx_) return;
  regEx_.assign(pattern);
  DropCompiled();
}

void PatternObject::Options(PatternOptions options) {
  if (options == options_) return;
  options_ = options;
  DropCompiled();
}

void PatternObject::Subject(std::string_view subject) {
  subject_ = subject;
  subjectAscii_ = IsAscii(subject);
  start_ = 1;
  found_ = false;
}

void PatternObject::DropCompiled() noexcept {
  handles_->MatchData.reset();
  handles_->Code.reset();
  found_ = false;
}

void PatternObject::Compile() {
  uint32_t flags = PCRE2_UTF;
  if (options_.CaseLess) flags |= PCRE2_CASELESS;
  handles_->Code = CompileOnce(regEx_, flags);
  handles_->MatchData.reset(pcre2_match_data_create_from_pattern(handles_->Code.get(), nullptr));
  if (!handles_->MatchData) throw EngineError("cannot create PCRE2 match data");
}

bool PatternObject::Match() {
  if (!handles_->Code) Compile();
  // PCRE2 checks a subject for valid UTF-8 on every call unless told it is
  // valid; only an ASCII subject is known to be, and any other is checked.
  const uint32_t flags = PCRE2_NOTEMPTY | (subjectAscii_ ? PCRE2_NO_UTF_CHECK : 0);
  const int result = pcre2_match(handles_->Code.get(), reinterpret_cast<PCRE2_SPTR>(subject_.data()),
                                 subject_.size(), start_ - 1, flags, handles_->MatchData.get(), nullptr);
  if (result < 0 && result != PCRE2_ERROR_NOMATCH) {
    // Out of stack or heap, a match limit, malformed UTF-8: the pattern could
    // not tell whether it matches, and "no" would be a guess.
    found_ = false;
    PCRE2_UCHAR message[256];
    pcre2_get_error_message(result, message, sizeof message);
    throw EngineError("cannot match pattern '" + regEx_ + "': " + reinterpret_cast<const char*>(message));
  }
  found_ = result >= 0;
  if (found_) {
    const PCRE2_SIZE* offsets = pcre2_get_ovector_pointer(handles_->MatchData.get());
    matchStart_ = offsets[0];
    matchEnd_ = offsets[1];
  }
  return found_;
}

void PatternObject::RequireMatch() const {
  if (!found_) throw EngineError(std::string(NoMatchError));
}

std::string PatternObject::MatchedText() const {
  RequireMatch();
  return std::string(subject_.substr(matchStart_, matchEnd_ - matchStart_));
}

size_t PatternObject::MatchedOffset() const {
  RequireMatch();
  return matchStart_ + 1;
}

size_t PatternObject::MatchedLength() const {
  RequireMatch();
  return matchEnd_ - matchStart_;
}

void PatternObject::Replacement(std::string_view replacement) { replacement_.assign(replacement); }

std::string PatternObject::Replace() {
  RequireMatch();
  std::string changed;
  changed.reserve(subject_.size() - (matchEnd_ - matchStart_) + replacement_.size());
  changed.append(subject_.substr(0, matchStart_)).append(replacement_).append(subject_.substr(matchEnd_));
  ownSubject_ = std::move(changed);
  subject_ = ownSubject_;
  subjectAscii_ = subjectAscii_ && IsAscii(replacement_);
  found_ = false;
  return replacement_;
}

}  // namespace tocsmith
