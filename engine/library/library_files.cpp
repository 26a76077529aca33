/*
 * Names and guards the library's own files in its folder. It tells names the library keeps for
 * itself from names a page may take, and turns a page name into a relative href. It checks whether
 * a file's head carries the generator mark, and it takes the lock that lets only one run work at a
 * time. Both file checks open with O_NOFOLLOW, so a symbolic link in the folder is never followed.
 */
#include "library/library_files.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "common/ascii.h"
#include "common/engine_error.h"
#include "common/read_remaining.h"
#include "common/text.h"

namespace tocsmith::library {

bool IsReservedName(std::string_view fileName) {
  return fileName == IndexPageName || fileName.starts_with(".tocsmith");
}

bool IsPageFileName(std::string_view fileName) {
  // A size over 5 rules out a bare ".html". The two-byte view makes find_first_of look for both
  // '/' and NUL, since a plain literal would end at the NUL.
  return fileName.size() > 5 && fileName.size() <= 255 && fileName.ends_with(".html") &&
         fileName.find_first_of(std::string_view("/\0", 2)) == std::string_view::npos && !IsReservedName(fileName);
}

std::string PageHref(std::string_view page) {
  std::string href = "./";
  for (const char c : page) {
    // Example: "rfc 1.html" gives "./rfc%201.html". The space is encoded, while letters, digits
    // and '.' pass unchanged.
    if (!IsAlnum(c) && c != '-' && c != '.' && c != '_' && c != '~') {
      AppendPercentEncoded(href, c);
    } else {
      href += c;
    }
  }
  return href;
}

bool CarriesMark(const std::string& path) {
  // The mark stands in the first lines of the head, before the title and
  // the style sheet.
  constexpr size_t HeadSize = 1024;
  FileDescriptor file;
  try {
    file = OpenRegularFile(path, "cannot read", O_NOFOLLOW);
  } catch (const EngineError&) {
    // A file that cannot be opened this way counts as unmarked, so no EngineError leaves this
    // function.
    return false;
  }
  char head[HeadSize];
  ssize_t got;
  do {
    // Only the first HeadSize bytes at offset 0 are searched, so a mark that stands later is not
    // seen. EINTR is retried.
    got = ::pread(file.Get(), head, sizeof head, 0);
  } while (got < 0 && errno == EINTR);
  if (got <= 0) return false;
  return std::string_view(head, static_cast<size_t>(got)).find(GeneratorMeta) != std::string_view::npos;
}

LibraryLock::LibraryLock(const std::string& directory, bool wait, const std::function<void()>& waiting) {
  const std::string path = (std::filesystem::path(directory) / LockFileName).string();
  file_ = FileDescriptor(::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644));
  if (!file_.IsOpen()) throw EngineError::FromErrno("cannot lock the library", path, errno);
  // Trying without blocking first takes a free lock at once, and it tells a held lock
  // (EWOULDBLOCK) from a real error.
  if (::flock(file_.Get(), LOCK_EX | LOCK_NB) == 0) return;
  if (errno != EWOULDBLOCK) throw EngineError::FromErrno("cannot lock the library", path, errno);
  if (!wait) {
    throw EngineError("another run is updating the library in '" + directory +
                      "': nothing was changed (--wait waits for it to end)");
  }
  // Called once, before the blocking wait. The retry loop below does not call it again.
  waiting();
  int result;
  do {
    result = ::flock(file_.Get(), LOCK_EX);
  } while (result != 0 && errno == EINTR);
  if (result != 0) throw EngineError::FromErrno("cannot lock the library", path, errno);
}

}  // namespace tocsmith::library
