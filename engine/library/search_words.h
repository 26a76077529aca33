#pragma once

// How the search index splits a text into words and finds each one's term
// (doc/search-index.md, "Words"; the index page's script splits a query by
// the same rules).

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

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
// only is its own), a compound as it is. Keeps the forms and terms it found,
// numbered in the order met, so that each form is stemmed once and counted
// by its number. One per thread: not thread-safe.
class TermFinder {
 public:
  // Throws std::runtime_error when libstemmer cannot make its English stemmer.
  TermFinder();
  ~TermFinder();
  TermFinder(const TermFinder&) = delete;
  TermFinder& operator=(const TermFinder&) = delete;

  // A form's number and its term's, from 0 in the order met.
  struct Found {
    uint32_t Form = 0;
    uint32_t Term = 0;
  };
  // The numbers of `word`'s form and term. A form met before is looked up
  // without allocating. Throws std::bad_alloc.
  Found Find(const Word& word);
  // The text of form or term number `id`, which Find gave; valid as long
  // as the finder is.
  std::string_view FormText(uint32_t id) const noexcept;
  std::string_view TermText(uint32_t id) const noexcept;
  // How many forms and terms it numbered.
  size_t FormCount() const noexcept;
  size_t TermCount() const noexcept;

  // The term of `word`; valid as long as the finder is. Throws std::bad_alloc.
  std::string_view TermOf(const Word& word) { return TermText(Find(word).Term); }

 private:
  struct Terms;  // the stemmer and the forms and terms met so far
  std::unique_ptr<Terms> terms_;
};

}  // namespace tocsmith::library
