#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "common/file_descriptor.h"

namespace tocsmith {

// The output path that means standard output.
inline constexpr std::string_view StandardOutputPath = "/dev/stdout";

// Whether what is written to the open file `descriptor` is handed over at
// every write rather than gathered first: only for a terminal, where someone
// watches the text come. Any other file, a character device such as
// /dev/null among them, gets the gathered bytes in large writes.
bool WritesAtOnce(int descriptor) noexcept;

// Writes the output file through a buffer. Every failure throws EngineError;
// a write error on a disk file can surface at a later write or at Close. Not
// thread-safe.
class FragmentWriter {
 public:
  FragmentWriter();
  // Hands over what is still buffered and releases the file; errors are
  // ignored here (call Close to see them).
  ~FragmentWriter();
  FragmentWriter(const FragmentWriter&) = delete;
  FragmentWriter& operator=(const FragmentWriter&) = delete;

  // Creates the file, or empties an existing one. Refuses, before anything is
  // emptied, a path that leads to the file `input` (the job's own input).
  // StandardOutputPath stands for the process's standard output as it is: it
  // is written from where it stands and never reopened or emptied.
  void Create(const std::string& path, std::optional<FileIdentity> input = std::nullopt);

  // Appends the UTF-8 text encoded in the code page ('?' for a character the
  // code page lacks).
  void WriteText(std::string_view utf8);

  // Appends the bytes unchanged.
  void WriteBytes(std::string_view bytes);

  // Lets `append` add bytes straight to the buffer, unchanged like
  // WriteBytes: for text made on the way, without a copy in between. Text for
  // the code page must be ASCII (the same in the code page).
  template <typename Append>
  void WriteInPlace(Append append) {
    RequireOpen();
    append(buffer_);
    AfterWrite();
  }

  // Hands over the buffered bytes, then releases the file.
  void Close();

  bool IsOpen() const noexcept { return file_.IsOpen(); }

 private:
  // Called for every line: the checks are inline, the rare work is not.
  void RequireOpen() const {
    if (!file_.IsOpen()) ThrowNotOpen();
  }
  void AfterWrite() {
    if (sendAtOnce_ || buffer_.size() >= WriteBufferSize) Flush();
  }
  [[noreturn]] static void ThrowNotOpen();
  void Flush();

  // Bytes gathered before they are written.
  static constexpr size_t WriteBufferSize = 128 * 1024;

  std::string path_;
  FileDescriptor file_;
  std::string buffer_;
  bool sendAtOnce_ = false;  // a terminal gets every write at once
};

}  // namespace tocsmith
