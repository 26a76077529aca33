#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

namespace tocsmith::testing {

// What the RFC Editor's index file says of one RFC, read here on its own
// terms, independently of the program's parser.
struct IndexedRfc {
  std::string Status;  // "PROPOSED STANDARD"
  std::set<std::string> Obsoletes, ObsoletedBy, Updates, UpdatedBy;  // numbers without leading zeros
  bool NotIssued = false;
};

// Reads an index file's entries: number -> what the entry says.
std::map<std::string, IndexedRfc> ReadIndexForCheck(const std::string& text);

// What CheckLibrary found in a library's folder.
struct LibraryReport {
  int Pages = 0;            // rfcN.html and other pages read
  int LocalLinks = 0;       // links from one file of the library to another (or into it)
  int CrossFileLinks = 0;   // of those, the ones to another file
  int RemoteLinks = 0;      // links that leave the folder
  int DanglingLinks = 0;    // local links to a file or an id that is not there
  int StatusBlocksChecked = 0;  // status blocks compared with the index
  int NewerThanIndex = 0;   // RFC pages the index does not list: their relations come from their headers
  int IndexRows = 0;        // rows of index.html
  std::vector<std::string> Failures;  // one sentence per fault (long runs cut short)
};

// Checks every page of the library in `folder` and its index.html: every
// local link, across files too, lands on a file and an id that are there;
// every RFC page's status block names the index's status and its four
// relations exactly (when `index` is not empty), with the relations of RFCs
// newer than the index added the other way round; every RFC of the library has
// its row in the index page. Written from the pages' description alone.
LibraryReport CheckLibrary(const std::string& folder, const std::map<std::string, IndexedRfc>& index);

}  // namespace tocsmith::testing
