// Prints the search words of its standard input, one a line:
// form TAB term TAB 1 for a compound, else 0. The index page's script is
// checked against it, so this output is as stable as the word rules.
// usage: search_words_print <TEXT
#include <cstdio>
#include <iostream>
#include <iterator>
#include <string>

#include "library/search_words.h"

int main() {
  using namespace tocsmith::library;
  std::ios::sync_with_stdio(false);
  const std::string text{std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>()};
  TermFinder finder;
  std::string out;
  WordSplitter splitter(text);
  for (Word word; splitter.Next(word);) {
    out += word.Form;
    out += '\t';
    out += finder.TermOf(word);
    out += word.Compound ? "\t1\n" : "\t0\n";
  }
  std::fwrite(out.data(), 1, out.size(), stdout);
  return std::ferror(stdout) ? 1 : 0;
}
