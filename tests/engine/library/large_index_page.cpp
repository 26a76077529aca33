// Writes a library index page of 2,000 made-up RFCs, newest first, for the
// test that filters it in the browser: many groups of rows, most of them out
// of sight. RFC n has "needle" in its title when n is a multiple of 97, is
// obsoleted by n + 1 when n is a multiple of 3, and is absent when n is a
// multiple of 7.
// usage: large_index_page OUTPUT.html
#include <cstdio>
#include <fstream>
#include <string>

#include "library/index_page.h"

int main(int argc, char** argv) {
  using namespace tocsmith::library;
  if (argc != 2) {
    std::fprintf(stderr, "usage: large_index_page OUTPUT.html\n");
    return 2;
  }
  IndexContents contents;
  for (int n = 2000; n >= 1; --n) {
    IndexRow row;
    row.Number = std::to_string(n);
    row.Absent = n % 7 == 0;
    row.Href = row.Absent ? "https://www.rfc-editor.org/rfc/rfc" + row.Number : "rfc" + row.Number + ".html";
    row.Title = "Sample Protocol Profile " + row.Number + (n % 97 == 0 ? " for the needle" : "");
    row.Authors = n % 2 == 0 ? "A. Writer, B. Other" : "C. Third";
    row.Date = "May 2025";
    row.Status = n % 2 == 0 ? "PROPOSED STANDARD" : "INFORMATIONAL";
    if (n % 3 == 0) row.ObsoletedBy.emplace_back(std::to_string(n + 1), "rfc" + std::to_string(n + 1) + ".html");
    contents.Rfcs.push_back(row);
  }
  std::ofstream out(argv[1], std::ios::binary);
  out << IndexPage(contents);
  return out.good() ? 0 : 1;
}
