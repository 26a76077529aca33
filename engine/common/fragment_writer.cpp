#include "common/fragment_writer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "common/code_page.h"
#include "common/engine_error.h"

namespace tocsmith {

bool WritesAtOnce(int descriptor) noexcept { return ::isatty(descriptor) == 1; }

FragmentWriter::FragmentWriter() { buffer_.reserve(WriteBufferSize + 4096); }

FragmentWriter::~FragmentWriter() {
  try {
    if (file_.IsOpen()) Flush();
  } catch (const EngineError&) {
    // A destructor runs while an error is already on its way; that one counts.
  }
}

void FragmentWriter::Create(const std::string& path, std::optional<FileIdentity> input) {
  if (path.empty()) throw EngineError("cannot create output '': the path is empty");
  // Reopening standard output would fail for a socket and would start a file
  // opened for appending over from its first byte: write a duplicate instead.
  const bool standardOutput = path == StandardOutputPath;
  // Opened without O_TRUNC: the file must be known not to be the input before
  // a single byte of it is lost.
  FileDescriptor file(standardOutput ? ::fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 0)
                                     : ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666));
  if (!file.IsOpen()) throw EngineError::FromErrno("cannot create output", path, errno);
  struct stat status {};
  if (::fstat(file.Get(), &status) != 0) throw EngineError::FromErrno("cannot create output", path, errno);
  if (input && *input == FileIdentity{status.st_dev, status.st_ino}) {
    throw EngineError("cannot create output '" + path + "': it is the input file");
  }
  // Only a file that has bytes is emptied: on some file systems (ext4) a
  // file truncated to nothing is written back as soon as it is closed, which
  // a new file need not wait for.
  if (!standardOutput && S_ISREG(status.st_mode) && status.st_size > 0 && ::ftruncate(file.Get(), 0) != 0) {
    throw EngineError::FromErrno("cannot empty output", path, errno);
  }
  file_ = std::move(file);
  path_ = path;
  buffer_.clear();
  sendAtOnce_ = WritesAtOnce(file_.Get());
}

void FragmentWriter::ThrowNotOpen() { throw EngineError("the output is not open"); }

void FragmentWriter::WriteText(std::string_view utf8) {
  RequireOpen();
  if (IsAscii(utf8)) {
    buffer_.append(utf8);
  } else {
    AppendUtf8AsCodePage(utf8, buffer_);
  }
  AfterWrite();
}

void FragmentWriter::WriteBytes(std::string_view bytes) {
  RequireOpen();
  buffer_.append(bytes);
  AfterWrite();
}

void FragmentWriter::Flush() {
  size_t done = 0;
  while (done < buffer_.size()) {
    const ssize_t count = ::write(file_.Get(), buffer_.data() + done, buffer_.size() - done);
    if (count < 0) {
      if (errno == EINTR) continue;
      const int error = errno;
      buffer_.clear();  // what could not be written is lost; do not try again
      throw EngineError::FromErrno("cannot write output", path_, error);
    }
    done += static_cast<size_t>(count);
  }
  buffer_.clear();
}

void FragmentWriter::Close() {
  RequireOpen();
  try {
    Flush();
  } catch (...) {
    file_ = FileDescriptor();
    throw;
  }
  if (::close(file_.Release()) != 0) throw EngineError::FromErrno("cannot close output", path_, errno);
}

}  // namespace tocsmith
