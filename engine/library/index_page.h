#pragma once

#include <string>
#include <utility>
#include <vector>

namespace tocsmith::library {

// One row of the library's index page.
struct IndexRow {
  std::string Number;  // "2616"; empty for a document that is not an RFC
  std::string Href;    // its page in the library, or its address elsewhere when absent
  std::string Title, Authors, Date, Status;
  // Number and address of its page; an empty address for a document that
  // is no RFC, which is shown as text.
  std::vector<std::pair<std::string, std::string>> ObsoletedBy;
  bool Absent = false;  // named by the index file, not in the library
  size_t Errata = 0;    // its errata that are not rejected; marked when any
};

// What the index page shows.
struct IndexContents {
  std::vector<IndexRow> Rfcs;    // newest first, absent ones among them
  std::vector<IndexRow> Others;  // documents that are not RFCs, by name
  bool FromHeaders = false;      // the status was read from the RFCs' headers
  bool WithErrata = false;       // an errata list was read: a switch shows only the RFCs with errata
  bool WithSearch = false;       // the library has a search index (search/manifest.js)
};

// The library's index page: a plain table of every RFC, newest first, with
// number, title (authors below it), date, status and "obsoleted by", and a
// table of the other documents, their rows in <tbody> groups of 100; a small
// inline script adds a filter box (number, words of the title, authors,
// status), a switch that hides obsoleted RFCs and, with errata, one that
// shows only the RFCs with errata, quick over thousands of
// rows. With search, the same box finds the sections of the RFCs' text that
// hold its words (search_page.js, from the search folder), and a
// <noscript> note says that this needs JavaScript. Self-contained, valid HTML5, light or dark as the system says,
// usable 360 pixels wide. A pure function; thread-safe.
std::string IndexPage(const IndexContents& contents);

// The style sheets and scripts of the program's own that IndexPage puts in
// the page, one after another: what a library's index page depends on
// besides its contents. Thread-safe.
std::string IndexPageAssets();

}  // namespace tocsmith::library
