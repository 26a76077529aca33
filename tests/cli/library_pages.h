// What a run did to a library's files, as the library tests look at it.
#pragma once

#include <sys/stat.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace tocsmith::cli::testing {

// The inode of each file in the folder: a file written again is a new file
// renamed into place, so its inode changes.
inline std::map<std::string, ino_t> Inodes(const std::string& dir) {
  std::map<std::string, ino_t> inodes;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    struct stat status {};
    ::lstat(entry.path().c_str(), &status);
    inodes[entry.path().filename().string()] = status.st_ino;
  }
  return inodes;
}

// The pages (of those in `before`) that are no longer the same file.
// `changed`, when given, is the folder as a test step left it: a page the
// step removed and the run wrote again may have its old inode back, and
// counts as rewritten by being there again.
inline std::vector<std::string> Rewritten(const std::map<std::string, ino_t>& before, const std::string& dir,
                                   const std::map<std::string, ino_t>* changed = nullptr) {
  std::vector<std::string> names;
  const auto after = Inodes(dir);
  for (const auto& [name, inode] : before) {
    const auto now = after.find(name);
    const bool removed = changed != nullptr && !changed->contains(name);
    if (now != after.end() && (now->second != inode || removed) && name.ends_with(".html") && name != "index.html") {
      names.push_back(name);
    }
  }
  return names;
}

}  // namespace tocsmith::cli::testing
