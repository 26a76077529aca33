/*
 * Each file is written under a temporary name in the target's own folder and then renamed over the
 * target, so readers see either the old file or the whole new one. WriteFileWhole is
 * WriteFileInPieces with one piece. That path creates the temporary with O_EXCL, writes each piece
 * in full, checks the close, then renames. Every failure on the way unlinks the temporary file
 * before throwing.
 */
#include "library/atomic_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <filesystem>

#include "common/engine_error.h"
#include "common/file_descriptor.h"

namespace tocsmith::library {
namespace {

constexpr std::string_view TemporaryPrefix = ".tocsmith-tmp-";

}  // namespace

bool IsTemporaryName(std::string_view fileName) { return fileName.starts_with(TemporaryPrefix); }

std::string TemporaryPathFor(const std::string& path) {
  // The atomic counter keeps names apart between threads of this process; the pid keeps them apart
  // between processes.
  static std::atomic<unsigned long> counter = 0;
  const std::filesystem::path target(path);
  std::string name(TemporaryPrefix);
  name += std::to_string(::getpid()) + "-" + std::to_string(counter++) + "-" + target.filename().string();
  // Same folder as the target, so the rename stays within one file system.
  return (target.parent_path() / name).string();
}

void RenameIntoPlace(const std::string& temporary, const std::string& path) {
  // rename(2) replaces a symbolic link at `path` by the file, and leaves the
  // link's target alone.
  if (std::rename(temporary.c_str(), path.c_str()) != 0) {
    // Saved before unlink, which may change errno.
    const int error = errno;
    ::unlink(temporary.c_str());
    throw EngineError::FromErrno("cannot rename into place", path, error);
  }
}

void WriteFileWhole(const std::string& path, std::string_view bytes) {
  WriteFileInPieces(path, [bytes](const std::function<void(std::string_view)>& write) { write(bytes); });
}

void WriteFileInPieces(const std::string& path,
                       const std::function<void(const std::function<void(std::string_view)>& write)>& produce) {
  const std::string temporary = TemporaryPathFor(path);
  // O_EXCL: never follows a link or reuses a file that happens to bear the
  // name.
  FileDescriptor file(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
  if (!file.IsOpen()) throw EngineError::FromErrno("cannot create", temporary, errno);
  // Returns the error rather than throwing it, so each caller writes `throw fail(errno)`; the
  // temporary file is removed first.
  const auto fail = [&](int error) {
    ::unlink(temporary.c_str());
    return EngineError::FromErrno("cannot write", path, error);
  };
  const auto write = [&](std::string_view bytes) {
    // write(2) may take fewer bytes than asked; the loop goes on from `done` until every byte is
    // written.
    for (size_t done = 0; done < bytes.size();) {
      const ssize_t written = ::write(file.Get(), bytes.data() + done, bytes.size() - done);
      if (written < 0) {
        if (errno == EINTR) continue;
        throw fail(errno);
      }
      done += static_cast<size_t>(written);
    }
  };
  try {
    produce(write);
  } catch (...) {
    ::unlink(temporary.c_str());
    throw;
  }
  // Release hands the descriptor over so it is closed once, here, where a failing close still
  // counts as a failed write.
  if (::close(file.Release()) != 0) throw fail(errno);
  RenameIntoPlace(temporary, path);
}

}  // namespace tocsmith::library
