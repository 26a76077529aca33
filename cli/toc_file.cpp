/*
 * Reads a whole TOC file into memory, rejecting a directory, then splits it into lines and
 * converts each from the code page to UTF-8.
 */
#include "toc_file.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <string_view>

#include "common/code_page.h"
#include "common/engine_error.h"
#include "common/file_descriptor.h"
#include "common/read_remaining.h"

namespace tocsmith::cli {

std::vector<std::string> ReadTocFile(const std::string& path) {
  FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (!file.IsOpen()) throw EngineError::FromErrno("cannot open TOC file", path, errno);
  struct stat status {};
  if (::fstat(file.Get(), &status) != 0) throw EngineError::FromErrno("cannot open TOC file", path, errno);
  if (S_ISDIR(status.st_mode)) throw EngineError::FromErrno("cannot open TOC file", path, EISDIR);
  const std::string bytes = ReadRemaining(file.Get(), "cannot read TOC file", path);

  std::vector<std::string> lines;
  std::string_view rest = bytes;
  while (!rest.empty()) {
    const size_t lineFeed = rest.find('\n');
    std::string_view line = rest.substr(0, lineFeed);
    // Without a line feed the rest is the last line; with one, the cut passes the LF, so "a\n"
    // gives one line and no empty last one.
    rest.remove_prefix(lineFeed == std::string_view::npos ? rest.size() : lineFeed + 1);
    // Only a CR just before an LF is dropped; a lone CR at the very end stays.
    if (lineFeed != std::string_view::npos && !line.empty() && line.back() == '\r') line.remove_suffix(1);
    AppendCodePageAsUtf8(line, lines.emplace_back());
  }
  return lines;
}

}  // namespace tocsmith::cli
