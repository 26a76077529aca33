#include "common/read_remaining.h"

#include <unistd.h>

#include <cerrno>

#include "common/engine_error.h"

namespace tocsmith {

std::string ReadRemaining(int fd, const std::string& what, const std::string& path) {
  std::string bytes;
  char chunk[1 << 16];
  for (;;) {
    const ssize_t count = ::read(fd, chunk, sizeof chunk);
    if (count < 0) {
      if (errno == EINTR) continue;
      throw EngineError::FromErrno(what, path, errno);
    }
    if (count == 0) return bytes;
    bytes.append(chunk, static_cast<size_t>(count));
  }
}

}  // namespace tocsmith
