#include "common/read_remaining.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "common/engine_error.h"

namespace tocsmith {

FileDescriptor OpenRegularFile(const std::string& path, const std::string& what, int extraFlags) {
  // O_NONBLOCK: a FIFO would hold the open until a writer came, before it
  // could be refused; a regular file reads the same with it.
  FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | extraFlags));
  if (!file.IsOpen()) throw EngineError::FromErrno(what, path, errno);
  struct stat status {};
  if (::fstat(file.Get(), &status) != 0) throw EngineError::FromErrno(what, path, errno);
  if (!S_ISREG(status.st_mode)) throw EngineError(what + " '" + path + "': not a regular file");
  return file;
}

std::string ReadRemaining(int fd, const std::string& what, const std::string& path) {
  constexpr size_t Piece = size_t{1} << 16;
  // What a regular file holds past the offset is read straight into place,
  // in one piece of memory: a state or index file of megabytes is neither
  // copied nor moved while it grows. One byte more, so that the read that
  // finds the end needs no room of its own.
  size_t expected = 0;
  struct stat status {};
  if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode)) {
    const off_t offset = ::lseek(fd, 0, SEEK_CUR);
    if (offset >= 0 && offset < status.st_size) expected = static_cast<size_t>(status.st_size - offset);
  }
  std::string bytes(std::max(expected + 1, Piece), '\0');
  size_t used = 0;
  for (;;) {
    if (used == bytes.size()) bytes.resize(bytes.size() * 2);
    const ssize_t count = ::read(fd, bytes.data() + used, bytes.size() - used);
    if (count < 0) {
      if (errno == EINTR) continue;
      throw EngineError::FromErrno(what, path, errno);
    }
    if (count == 0) break;
    used += static_cast<size_t>(count);
  }
  bytes.resize(used);
  return bytes;
}

}  // namespace tocsmith
