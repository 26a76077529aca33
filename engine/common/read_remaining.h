#pragma once

#include <string>

#include "common/file_descriptor.h"

namespace tocsmith {

// Opens the regular file at `path` for reading, with `extraFlags` (such as
// O_NOFOLLOW) besides O_RDONLY and O_CLOEXEC; a FIFO or a device is refused,
// not waited on. Throws EngineError "`what` '`path`': reason", or ": not a
// regular file". Thread-safe.
FileDescriptor OpenRegularFile(const std::string& path, const std::string& what, int extraFlags = 0);

// Reads everything left to read from the open descriptor `fd`, retrying a
// read that a signal interrupted. A failed read throws
// EngineError "`what` '`path`': reason". Safe on several threads for
// different descriptors.
std::string ReadRemaining(int fd, const std::string& what, const std::string& path);

}  // namespace tocsmith
