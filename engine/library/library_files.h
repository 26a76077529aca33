#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "common/file_descriptor.h"

namespace tocsmith::library {

// The names of the library's own files in its folder.
inline constexpr std::string_view IndexPageName = "index.html";
inline constexpr std::string_view StateFileName = ".tocsmith-library";
inline constexpr std::string_view LockFileName = ".tocsmith-lock";
// What the library keeps of its search index, and the folder of the index.
inline constexpr std::string_view SearchStoreName = ".tocsmith-search";
inline constexpr std::string_view SearchFolderName = "search";

// What every file the library writes says in its head, as the content of
// <meta name="generator">: a file that carries it is the library's, whatever
// its state file says.
inline constexpr std::string_view GeneratorMark = "tocsmith library";
inline constexpr std::string_view GeneratorMeta = "<meta name=\"generator\" content=\"tocsmith library\">";

// True for a name the library keeps for itself: the index page, and every
// name that begins ".tocsmith" (its state, its lock, its temporary files).
// Pure.
bool IsReservedName(std::string_view fileName);

// True for a name the library may give a page: a plain file name (no '/',
// no NUL, at most 255 bytes) that ends ".html" and is not reserved. Pure.
bool IsPageFileName(std::string_view fileName);

// The page's address in an href: a relative reference that no file name can
// turn into another scheme ("javascript:x.html"), another folder or a query:
// "./" and every byte but letters, digits and "-._~" percent-encoded. Pure.
std::string PageHref(std::string_view page);

// True when `path` names a regular file, not a symbolic link, whose head
// carries GeneratorMark. Never throws; thread-safe.
bool CarriesMark(const std::string& path);

// One run at a time: the lock of the library in a folder, held on
// LockFileName there until the object goes (or the process ends, when the
// kernel lets it go).
class LibraryLock {
 public:
  // Takes the lock of the library in `directory`, which must exist. Held by
  // another run: with `wait`, calls `waiting` once and waits for it; else
  // throws EngineError saying so. Also throws EngineError when the lock file
  // cannot be opened (a symbolic link there is never followed).
  LibraryLock(const std::string& directory, bool wait, const std::function<void()>& waiting);

 private:
  FileDescriptor file_;
};

}  // namespace tocsmith::library
