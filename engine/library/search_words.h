#pragma once

// How the search index splits a text into words and finds each one's term
// (doc/search-index.md, "Words"; the index page's script splits a query by
// the same rules).

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

namespace tocsmith::library {

// Longer parts and compounds are not words of the index.
inline constexpr size_t MaxWordBytes = 64;

// One word of a text, lowercased (ASCII letters only): a part, or a
// compound of parts joined by '-', '_', '.' or '/' ("three-way", "4.1.2",
// "http/2"), given after its parts.
struct Word {
  std::string_view Form;  // valid until the next word
  bool Compound = false;
};

// The words of a text, one after another: each compound comes after its
// parts. Holds a view of the text and a word of at most MaxWordBytes.
//   WordSplitter words(text);
//   for (Word word; words.Next(word);) ...
class WordSplitter {
 public:
  explicit WordSplitter(std::string_view text) noexcept : text_(text) {}
  // The next word into `word`; false at the end of the text.
  bool Next(Word& word) noexcept;

 private:
  std::string_view text_;
  size_t at_ = 0;
  // What the splitter is in the middle of: see the .cpp file.
  size_t compoundBegin_ = 0, compoundEnd_ = 0;
  bool inCompound_ = false;
  char lowered_[MaxWordBytes];
};

// The term of a word: a part's Snowball English stem (a part of digits
// only is its own), a compound as it is. Keeps the terms it found, so that
// each form is stemmed once. One per thread: not thread-safe.
class TermFinder {
 public:
  TermFinder();
  ~TermFinder();
  TermFinder(const TermFinder&) = delete;
  TermFinder& operator=(const TermFinder&) = delete;

  // The term of `word`; valid as long as the finder is.
  std::string_view TermOf(const Word& word);

 private:
  struct Stemmer;
  struct FormHash {
    using is_transparent = void;
    size_t operator()(std::string_view form) const noexcept;
  };
  std::unique_ptr<Stemmer> stemmer_;
  // form -> term, empty where the form is its own term; looked up by view.
  std::unordered_map<std::string, std::string, FormHash, std::equal_to<>> terms_;
};

}  // namespace tocsmith::library
