#pragma once

#include <string>

namespace tocsmith {

// Reads everything left to read from the open descriptor `fd`, retrying a
// read that a signal interrupted. A failed read throws
// EngineError "`what` '`path`': reason". Safe on several threads for
// different descriptors.
std::string ReadRemaining(int fd, const std::string& what, const std::string& path);

}  // namespace tocsmith
