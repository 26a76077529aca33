#include "common/line_reader.h"

#include <fcntl.h>
#include <sys/stat.h>


#include <algorithm>
#include <cerrno>
#include <new>
#include <cstring>

#include "common/block_scan.h"
#include "common/byte_set.h"
#include "common/code_page.h"
#include "common/engine_error.h"

namespace tocsmith {
namespace {

constexpr char EndOfInput = LineReader::EndOfInput;

const char* Find(const char* start, size_t length, char byte) {
  return static_cast<const char*>(std::memchr(start, byte, length));
}

// A CR that does not end a line is dropped, so a line's text never holds one.
void AppendWithoutCarriageReturns(std::string& out, std::string_view bytes) {
  size_t from = 0;
  while (from < bytes.size()) {
    const size_t cr = bytes.find('\r', from);
    if (cr == std::string_view::npos) {
      out.append(bytes.substr(from));
      return;
    }
    out.append(bytes.substr(from, cr - from));
    from = cr + 1;
  }
}

struct PlainLine {
  size_t LineFeed;  // the offset of the line feed that ends it
  bool Bracket;     // whether it holds a '['
};

// The line starting at `from`, when its line feed lies before `end` and every
// byte before it is plain: a plain byte needs nothing done to it but the
// line end found: it is neither Ctrl-Z nor above 0x7F, and if it is a CR, an
// LF follows (a CR in the last buffered byte is not plain, since what follows
// it is not read yet). Otherwise a line feed at `end`, and the line is
// left to the careful reading. The line's bytes are looked at once, a block
// at a time, just before they are used.
[[gnu::always_inline]] inline PlainLine FindPlainLine(const char* data, size_t from, size_t end) {
  // Most blocks hold no line end and nothing irregular: two masks tell, and
  // only a block with a control or a byte beyond ASCII (the line feed's
  // block, mostly) is looked at further.
  struct Masks {
    unsigned Stops;  // controls (line feeds, CRs, Ctrl-Z, tabs...) and the bytes above 0x7F
    unsigned Brackets;
    Block Bytes;
  };
  const auto masks = [](const Block& block) {
    return Masks{block.ControlOrHigh().Bits(), block.Is('[').Bits(), block};
  };
  PlainLine line{end, true};
  unsigned brackets = 0;
  ScanBlocks(data, from, end, ' ', masks, [&](size_t at, const Masks& found, unsigned keep) {
    if ((found.Stops & keep) == 0) {
      brackets |= found.Brackets & keep;
      return true;
    }
    const Block& bytes = found.Bytes;
    const Lanes lineFeed = bytes.Is('\n');
    const unsigned lineFeeds = lineFeed.Bits() & keep;
    // Most such blocks hold a line's end and no other stop but the CR of a
    // CR LF: then nothing before the first line feed is irregular.
    if (const unsigned others = found.Stops & keep & ~lineFeeds;
        others == 0 || others == (bytes.Is('\r').Bits() & (lineFeeds >> 1))) {
      const unsigned firstLineFeed = lineFeeds & (0u - lineFeeds);
      brackets |= found.Brackets & keep & (firstLineFeed - 1);
      line = {at + static_cast<size_t>(__builtin_ctz(firstLineFeed)), brackets != 0};
      return false;
    }
    // A CR is irregular unless an LF follows it; the byte after the block
    // is read when the last byte is a CR.
    const bool lineFeedAfter = at + BlockSize < end && data[at + BlockSize] == '\n';
    const unsigned irregular =
        ((bytes.Is(EndOfInput) | bytes.High()) | AndNot(bytes.Is('\r'), lineFeed.Next(lineFeedAfter))).Bits() & keep;
    const unsigned firstLineFeed = lineFeeds & (0u - lineFeeds);  // its bit alone; 0 when there is none
    if (firstLineFeed == 0) {
      // A tab, a form feed, or a CR whose LF begins the next block: the
      // line goes on.
      if (irregular != 0) return false;
      brackets |= found.Brackets & keep;
      return true;
    }
    if ((irregular & (firstLineFeed - 1)) != 0) return false;
    brackets |= found.Brackets & keep & (firstLineFeed - 1);
    line = {at + static_cast<size_t>(__builtin_ctz(firstLineFeed)), brackets != 0};
    return false;
  });
  return line;
}

}  // namespace

LineReader::LineReader(size_t wholeFileSize, size_t readBufferSize)
    : wholeFileSize_(wholeFileSize), readBufferSize_(std::max<size_t>(readBufferSize, 1)) {}

void LineReader::Open(const std::string& path) {
  if (path.empty()) throw EngineError("cannot open input '': the path is empty");
  // O_NONBLOCK: opening a FIFO would otherwise wait for a writer before it
  // can be refused.
  FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (!file.IsOpen()) throw EngineError::FromErrno("cannot open input", path, errno);
  struct stat status {};
  if (::fstat(file.Get(), &status) != 0) throw EngineError::FromErrno("cannot open input", path, errno);
  if (S_ISDIR(status.st_mode)) throw EngineError::FromErrno("cannot open input", path, EISDIR);
  // A FIFO, a device or a socket may never end and cannot be read three
  // times; standard input reaches a conversion as a copy in a regular file.
  if (!S_ISREG(status.st_mode)) throw EngineError("cannot open input '" + path + "': not a regular file");
  if (::fcntl(file.Get(), F_SETFL, 0) != 0) throw EngineError::FromErrno("cannot open input", path, errno);
  // One byte more than the file, so that the read that finds its end goes
  // with the one that reads it. A file that grows meanwhile is read in
  // pieces of this size after all.
  const auto size = static_cast<size_t>(status.st_size);
  const size_t capacity = size <= wholeFileSize_ ? std::max(size + 1, readBufferSize_) : readBufferSize_;
  // The buffer is not cleared: only bytes read into it are ever looked at.
  if (capacity != capacity_) {
    buffer_ = std::make_unique_for_overwrite<char[]>(capacity);
    capacity_ = capacity;
  }
  file_ = std::move(file);
  bytesOnly_ = false;
  path_ = path;
  openedSize_ = size;
  begin_ = end_ = 0;
  exhausted_ = false;
  atFirstByte_ = true;
  wholeFile_ = false;
}

void LineReader::RequireOpen() const {
  if (!IsOpen()) throw EngineError("the input is not open");
}

bool LineReader::Fill() {
  if (begin_ < end_) return true;
  if (exhausted_) return false;
  begin_ = end_ = 0;
  const bool fromFirstByte = atFirstByte_;
  atFirstByte_ = false;
  while (end_ < capacity_) {
    const ssize_t count = ::read(file_.Get(), buffer_.get() + end_, capacity_ - end_);
    if (count < 0) {
      if (errno == EINTR) continue;
      throw EngineError::FromErrno("cannot read input", path_, errno);
    }
    if (count == 0) {
      exhausted_ = true;
      wholeFile_ = fromFirstByte;
      break;
    }
    end_ += static_cast<size_t>(count);
  }
  return end_ > 0;
}

bool LineReader::AtEndOfBuffer() {
  RequireOpen();
  return !Fill() || buffer_[begin_] == EndOfInput;
}

void LineReader::SkipRestOfLine() {
  while (Fill()) {
    const char* start = buffer_.get() + begin_;
    const size_t available = end_ - begin_;
    const char* lineFeed = Find(start, available, '\n');
    const size_t length = lineFeed ? static_cast<size_t>(lineFeed - start) : available;
    if (const char* ctrlZ = Find(start, length, EndOfInput)) {
      begin_ += static_cast<size_t>(ctrlZ - start);  // left for AtEnd to see
      return;
    }
    if (lineFeed) {
      begin_ += length + 1;
      return;
    }
    begin_ = end_;
  }
}

void LineReader::ReserveForLongLine() {
  // A line longer than the read buffer would otherwise grow by doubling, and
  // each doubling holds the old and the new copy at once. The rest of the
  // file bounds the line; pages reserved but never written cost no memory.
  constexpr size_t MaximumReservation = size_t{1} << 30;
  struct stat status {};
  const off_t position = ::lseek(file_.Get(), 0, SEEK_CUR);
  if (::fstat(file_.Get(), &status) != 0 || position < 0 || status.st_size < position) return;
  const size_t rest = static_cast<size_t>(status.st_size - position) + (end_ - begin_);
  const size_t wanted = raw_.size() + std::min(rest, MaximumReservation);
  if (raw_.capacity() >= wanted) return;
  try {
    raw_.reserve(wanted);
  } catch (const std::bad_alloc&) {
    // Then the line grows step by step after all.
  }
}

std::string_view LineReader::ReadLine() {
  if (AtEnd()) return {};
  // The common case: the line and its end lie in the buffer and are plain,
  // so it is ASCII and needs nothing but its end found.
  if (const PlainLine line = FindPlainLine(buffer_.get(), begin_, end_); line.LineFeed < end_) {
    const char* start = buffer_.get() + begin_;
    size_t length = line.LineFeed - begin_;
    begin_ = line.LineFeed + 1;
    if (length > 0 && start[length - 1] == '\r') --length;
    lastLineAscii_ = true;
    lastLineBracket_ = line.Bracket;
    return {start, length};
  }
  return ReadIrregularLine();
}

// Kept apart from the common case, so that ReadLine stays small.
[[gnu::noinline]] std::string_view LineReader::ReadIrregularLine() {
  lastLineAscii_ = false;
  lastLineBracket_ = true;
  raw_.clear();
  std::string_view text;
  bool spansBuffers = false;
  for (;;) {
    if (!Fill()) {
      text = raw_;
      break;
    }
    const char* start = buffer_.get() + begin_;
    const size_t available = end_ - begin_;
    const char* lineFeed = Find(start, available, '\n');
    size_t length = lineFeed ? static_cast<size_t>(lineFeed - start) : available;
    if (const char* ctrlZ = Find(start, length, EndOfInput)) {
      length = static_cast<size_t>(ctrlZ - start);
      AppendWithoutCarriageReturns(raw_, {start, length});
      begin_ += length + 1;
      SkipRestOfLine();
      text = raw_;
      break;
    }
    if (!lineFeed) {
      if (spansBuffers) ReserveForLongLine();
      AppendWithoutCarriageReturns(raw_, {start, length});
      begin_ = end_;
      spansBuffers = true;
      continue;
    }
    begin_ += length + 1;
    std::string_view segment(start, length);
    if (!spansBuffers && !segment.empty() && segment.back() == '\r') segment.remove_suffix(1);
    if (!spansBuffers && segment.find('\r') == std::string_view::npos) {
      text = segment;  // the common case: the line lies in the buffer as it is
    } else {
      AppendWithoutCarriageReturns(raw_, segment);
      text = raw_;
    }
    break;
  }
  if (rawBytes_ || IsAscii(text)) return text;
  utf8_.clear();
  utf8_.reserve(text.size());
  AppendCodePageAsUtf8(text, utf8_);
  return utf8_;
}

bool LineReader::SkipIndentedLinesWithoutBracket() {
  const auto blank = [](char c) { return c == ' ' || c == '\t'; };
  while (!AtEnd()) {
    // A line always starts at begin_ here.
    const char* data = buffer_.get();
    while (end_ - begin_ >= 2 && blank(data[begin_]) && blank(data[begin_ + 1])) {
      const PlainLine line = FindPlainLine(data, begin_, end_);
      // Not plain, not whole in the buffer or holding '[': ReadLine takes it.
      if (line.LineFeed == end_ || line.Bracket) return true;
      begin_ = line.LineFeed + 1;
    }
    if (begin_ < end_) return data[begin_] != EndOfInput;
  }
  return false;
}

bool LineReader::SkipLinesWithout(char wanted) {
  // A line always starts at begin_ here. Whatever its other bytes, a line
  // without `wanted` and without Ctrl-Z (which ReadLine must see to end the
  // line or the input) would give nothing to the caller.
  const char stops[] = {wanted, EndOfInput};
  const ByteSet stop(std::string_view(stops, sizeof stops));
  while (!AtEnd()) {
    const char* data = buffer_.get();
    const size_t hit = stop.FindFirst(data, begin_, end_);
    // Every line that ends before `hit` is skipped.
    const auto* lastLineFeed = static_cast<const char*>(::memrchr(data + begin_, '\n', hit - begin_));
    if (lastLineFeed != nullptr) begin_ = static_cast<size_t>(lastLineFeed - data) + 1;
    // A hit, or a line that goes on past the buffered bytes: ReadLine takes
    // it from here.
    if (hit < end_ || begin_ < end_) return true;
  }
  return false;
}

void LineReader::Rewind() {
  RequireOpen();
  if (wholeFile_) {
    // Every byte of the file is still in the buffer, up to end_.
    begin_ = 0;
    return;
  }
  if (::lseek(file_.Get(), 0, SEEK_SET) < 0) throw EngineError::FromErrno("cannot rewind input", path_, errno);
  begin_ = end_ = 0;
  exhausted_ = false;
  atFirstByte_ = true;
}

void LineReader::Close() {
  RequireOpen();
  begin_ = end_ = 0;
  wholeFile_ = false;
  if (bytesOnly_) {
    bytesOnly_ = false;
    return;
  }
  if (::close(file_.Release()) != 0) throw EngineError::FromErrno("cannot close input", path_, errno);
}

bool LineReader::KeepBytesOnly() {
  RequireOpen();
  if (bytesOnly_) return true;
  if (!exhausted_ || !wholeFile_) return false;
  identity_ = Identity();
  if (::close(file_.Release()) != 0) throw EngineError::FromErrno("cannot close input", path_, errno);
  bytesOnly_ = true;
  return true;
}

FileIdentity LineReader::Identity() const {
  RequireOpen();
  if (bytesOnly_) return identity_;
  struct stat status {};
  if (::fstat(file_.Get(), &status) != 0) throw EngineError::FromErrno("cannot examine input", path_, errno);
  return {status.st_dev, status.st_ino};
}

}  // namespace tocsmith
