#include "library/library_inputs.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "common/engine_error.h"
#include "library/rfc_entry.h"
#include "linked/rfc_number.h"

namespace tocsmith::library {

namespace {

// A file name pads its number with zeros ("rfc0791.txt"), and they count:
// nine digits, the index file's limit too, leave room for padding that a
// mention in the text (linked::MaxRfcDigits) need not.
constexpr size_t MaxFileNameDigits = 9;

}  // namespace

std::optional<std::string> RfcNumberOfFileName(std::string_view fileName) {
  if (!fileName.starts_with("rfc") || !fileName.ends_with(".txt")) return std::nullopt;
  const std::string_view digits = fileName.substr(3, fileName.size() - 7);
  const auto number = linked::ReadRfcNumber(digits, 0, MaxFileNameDigits);
  // "rfc0.txt" names no RFC: the series begins at 1.
  if (!number || number->End != digits.size() || number->Number == "0") return std::nullopt;
  return std::string(number->Number);
}

namespace {

// A file named on the command line that is not there, or cannot be read,
// is most likely a mistake (a mirror renamed, a typo): better stopped before
// the library changes than taken for an input that failed. Looked at, not
// opened: the run opens each input once, when it reads it.
void CheckReadable(const std::string& name) {
  constexpr std::string_view What = "cannot read input";
  struct stat status {};
  if (::stat(name.c_str(), &status) != 0 || ::access(name.c_str(), R_OK) != 0) {
    throw EngineError::FromErrno(std::string(What), name, errno);
  }
  if (!S_ISREG(status.st_mode)) throw EngineError(std::string(What) + " '" + name + "': not a regular file");
}

}  // namespace

GatheredInputs GatherInputs(const std::vector<std::string>& names) {
  namespace fs = std::filesystem;
  GatheredInputs gathered;
  for (const std::string& name : names) {
    std::error_code error;
    if (!fs::is_directory(name, error)) {
      CheckReadable(name);
      const auto number = RfcNumberOfFileName(fs::path(name).filename().string());
      gathered.Inputs.push_back({name, number.value_or(std::string())});
      continue;
    }
    std::vector<std::pair<std::string, std::string>> files;  // file name, number
    fs::directory_iterator entries(name, error);
    if (error) throw EngineError::FromErrno("cannot list folder", name, error.value());
    for (const fs::directory_entry& entry : entries) {
      const std::string fileName = entry.path().filename().string();
      if (fileName == "rfc-index.txt") {
        if (gathered.FolderIndex.empty()) gathered.FolderIndex = entry.path().string();
      } else if (fileName == "errata.json") {
        if (gathered.FolderErrata.empty()) gathered.FolderErrata = entry.path().string();
      } else if (const auto number = RfcNumberOfFileName(fileName)) {
        files.emplace_back(fileName, *number);
      }
    }
    // By name, so that of "rfc0791.txt" and "rfc791.txt" the same one wins
    // every time.
    std::sort(files.begin(), files.end());
    for (auto& [fileName, number] : files) {
      gathered.Inputs.push_back({(fs::path(name) / fileName).string(), std::move(number)});
    }
  }
  return gathered;
}

}  // namespace tocsmith::library
