#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace tocsmith {

// The four line patterns. Character classes are ASCII only; \s is space, tab,
// LF, FF and CR, never the vertical tab.
inline constexpr std::string_view TocLinePattern = R"(^\s*([\d]+\.?)*[\d]+\.?[^.0-9]*)";
inline constexpr std::string_view PageMarkerPattern = R"(\[\w+\s+\d{1,}\])";
inline constexpr std::string_view DateLinePattern = R"((\d{1,2}\s)?[a-zA-Z]+\s(\d{1,2}(,)?\s)?\d{4}$)";
inline constexpr std::string_view HeadingPattern = R"(^(\d+\.)*(\s)?((\.)?\d+(\.)?(\s)?)?\w+(\s\w+)*?$)";

// The text of the error raised by MatchedText and Replace without a match.
inline constexpr std::string_view NoMatchError = "REQUIRE: There must be a successful match first";

struct PatternOptions {
  bool CaseLess = false;
  bool operator==(const PatternOptions&) const = default;
};

// Runs one regular expression (PCRE2, UTF-8, any newline) over one subject
// line, remembers the leftmost match and can replace it. The pattern is
// compiled lazily at the next Match after RegEx or Options changed. Not
// thread-safe: one object belongs to one thread.
class PatternObject {
 public:
  // Builds the object's character tables ("C" locale, no vertical tab in \s).
  PatternObject();
  ~PatternObject();
  PatternObject(const PatternObject&) = delete;
  PatternObject& operator=(const PatternObject&) = delete;

  // Sets the pattern text. The same text again changes nothing; another text
  // drops the compiled pattern and the last match.
  void RegEx(std::string_view pattern);
  const std::string& RegEx() const noexcept { return regEx_; }

  // Sets the options, with the same rule as RegEx.
  void Options(PatternOptions options);
  PatternOptions Options() const noexcept { return options_; }

  // Sets the UTF-8 subject, makes the search start at its first byte and
  // clears the last match. The object refers to `subject` without copying it
  // (a line can be hundreds of megabytes): the text must stay alive and
  // unchanged until the next Subject, or until Replace has made the object's
  // own copy.
  void Subject(std::string_view subject);
  std::string_view Subject() const noexcept { return subject_; }

  // Makes the next Match search from byte position `start` (counted from 1)
  // instead of the first byte: for a caller that knows no match can begin
  // earlier.
  void Start(size_t start) noexcept { start_ = start; }

  // Searches the subject from the search start for the leftmost non-empty
  // match; gives false for no match. Throws EngineError when the pattern does
  // not compile and for every matching error (such as malformed UTF-8 or
  // running out of memory), since the answer is then unknown.
  bool Match();

  // The bytes of the last match. Throws EngineError (NoMatchError) when no
  // match is present.
  std::string MatchedText() const;
  // Byte position of the last match, counted from 1, and its length in bytes.
  // Throw like MatchedText.
  size_t MatchedOffset() const;
  size_t MatchedLength() const;

  void Replacement(std::string_view replacement);
  const std::string& Replacement() const noexcept { return replacement_; }

  // Replaces the matched bytes of the subject by the replacement text,
  // inserted as it stands, and gives the inserted text. Afterwards no match is
  // present. Throws like MatchedText.
  std::string Replace();

 private:
  void RequireMatch() const;
  void DropCompiled() noexcept;
  void Compile();

  struct Handles;
  std::string regEx_;
  PatternOptions options_;
  std::string_view subject_;
  bool subjectAscii_ = true;  // ASCII is valid UTF-8: PCRE2 need not check it
  std::string ownSubject_;  // the subject after Replace
  size_t start_ = 1;
  std::string replacement_;
  bool found_ = false;
  size_t matchStart_ = 0;  // counted from 0
  size_t matchEnd_ = 0;
  std::unique_ptr<Handles> handles_;
};

}  // namespace tocsmith
