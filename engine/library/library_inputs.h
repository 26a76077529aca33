#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tocsmith::library {

// The RFC number a file name gives: "rfc0791.txt" -> "791"; nothing for any
// other name. Pure.
std::optional<std::string> RfcNumberOfFileName(std::string_view fileName);

// One document of the library, as the inputs give it.
struct LibraryInput {
  std::string Path;    // as given, or the folder joined with the file's name
  std::string Number;  // the RFC's number, from the file name; empty for another document
};

// The documents and the index file the command line's inputs give.
struct GatheredInputs {
  std::vector<LibraryInput> Inputs;  // in the order given; a folder's files by name
  std::string FolderIndex;           // the first folder's rfc-index.txt; empty when none
  std::string FolderErrata;          // the first folder's errata.json; empty when none
};

// Expands the inputs: a folder gives its files named rfcN.txt (any number of
// leading zeros), its rfc-index.txt and its errata.json; any other name is one document, an
// RFC when its name is rfcN.txt. Throws EngineError for a folder that cannot
// be listed and for a name that is neither a folder nor a regular file that
// can be read (a file of a folder that cannot be read fails as an input).
GatheredInputs GatherInputs(const std::vector<std::string>& names);

}  // namespace tocsmith::library
