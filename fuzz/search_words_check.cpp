/*
 * Checks WordSplitter's words and TermFinder's terms on arbitrary text. Each word's form is
 * checked for size and bytes, its Compound flag against its connectors, and its term for size, for
 * equality with the form in compounds and numbers, and for being the same stored view when asked
 * again. Parts gather in a list until a compound arrives; the compound is cut at its connectors,
 * its pieces must equal the newest parts, and the list is then cleared.
 */
#include "search_words_check.h"

#include <algorithm>
#include <string>
#include <vector>

#include "library/search_words.h"
#include "require.h"

namespace tocsmith::fuzz {
namespace {

bool IsWordByte(char c) {
  // Digits, lowercase ASCII letters and every byte from 0x80 up; uppercase ASCII and other
  // punctuation fail.
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || static_cast<unsigned char>(c) >= 0x80;
}

bool IsConnector(char c) { return c == '-' || c == '_' || c == '.' || c == '/'; }

}  // namespace

void CheckSearchWords(std::string_view input) {
  library::TermFinder finder;
  std::vector<std::string> parts;  // the parts given since the last compound
  library::WordSplitter splitter(input);
  for (library::Word word; splitter.Next(word);) {
    const std::string_view form = word.Form;
    Require(!form.empty() && form.size() <= library::MaxWordBytes, "a word has 1 to 64 bytes");
    Require(std::all_of(form.begin(), form.end(), [](char c) { return IsWordByte(c) || IsConnector(c); }),
            "a word holds lowercase word bytes and connectors only");
    const bool connected = std::any_of(form.begin(), form.end(), IsConnector);
    Require(connected == word.Compound, "a compound has a connector, a part none");
    const std::string_view term = finder.TermOf(word);
    Require(!term.empty() && term.size() <= 4 * library::MaxWordBytes, "a term is a short word");
    const bool digits = std::all_of(form.begin(), form.end(), [](char c) { return c >= '0' && c <= '9'; });
    if (word.Compound || digits) Require(term == form, "a compound or a number is its own term");
    // The same data pointer shows the finder hands out its stored term and does not build a new
    // one.
    Require(finder.TermOf(word).data() == term.data(), "a form's term is kept");
    if (!word.Compound) {
      parts.emplace_back(form);
      continue;
    }
    Require(IsWordByte(form.front()) && IsWordByte(form.back()), "a compound starts and ends with a word byte");
    std::vector<std::string> ownParts;
    // Cuts at every connector; "a-b" gives "a" and "b", while "a--b" gives an empty piece, which
    // the next check rejects.
    for (size_t from = 0; from <= form.size();) {
      const size_t end = std::min(std::find_if(form.begin() + from, form.end(), IsConnector) - form.begin(),
                                  static_cast<std::ptrdiff_t>(form.size()));
      Require(end > from, "a compound's connectors stand alone");
      ownParts.emplace_back(form.substr(from, end - from));
      from = end + 1;
    }
    // The pieces must match the tail of the parts seen: parts "x", "a", "b" and then compound
    // "a-b" pass.
    Require(
        parts.size() >= ownParts.size() && std::equal(ownParts.begin(), ownParts.end(), parts.end() - ownParts.size()),
        "a compound comes right after its parts");
    parts.clear();
  }
}

}  // namespace tocsmith::fuzz
