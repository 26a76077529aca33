#pragma once

#include <stdexcept>
#include <string>

namespace tocsmith {

// The one error type of the engine. The reader, the writer and the pattern
// object throw it at once; its message names the file or the pattern and the
// reason.
class EngineError : public std::runtime_error {
 public:
  explicit EngineError(const std::string& message) : std::runtime_error(message) {}

  // An error for a failed system call on `path`, with the text of `errnoValue`.
  static EngineError FromErrno(const std::string& what, const std::string& path, int errnoValue);
};

}  // namespace tocsmith
