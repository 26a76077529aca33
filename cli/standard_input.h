#pragma once

#include <string>

namespace tocsmith::cli {

// A copy of standard input in a private temporary file ($TMPDIR, else /tmp),
// so that a conversion can read it more than once. The file is removed when
// the object goes, and also when SIGINT, SIGTERM, SIGHUP or SIGPIPE ends the
// program. One object at a time.
class StandardInputCopy {
 public:
  // Copies standard input to its end. Throws EngineError when it cannot be
  // read or the copy cannot be written; no file is left behind then.
  StandardInputCopy();
  ~StandardInputCopy();
  StandardInputCopy(const StandardInputCopy&) = delete;
  StandardInputCopy& operator=(const StandardInputCopy&) = delete;

  const std::string& Path() const { return path_; }

 private:
  void Remove() noexcept;

  std::string path_;
};

}  // namespace tocsmith::cli
