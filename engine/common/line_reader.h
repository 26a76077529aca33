#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "common/file_descriptor.h"

namespace tocsmith {

// Reads a text file in the code page line by line. LF and CR LF end a line; a
// CR not followed by LF is dropped; a byte 0x1A (Ctrl-Z) ends the line it
// stands in, and at the start of a line it ends the input. Lines have no
// length limit. Every failure throws EngineError. Not thread-safe.
class LineReader {
 public:
  static constexpr char EndOfInput = 0x1A;  // Ctrl-Z
  // A file that fits the buffer is read whole, in one go, and Rewind starts
  // again in memory rather than reading it once more. The buffer holds
  // ReadBufferSize bytes, or the whole file up to DefaultWholeFileSize
  // (every RFC); larger files are read ReadBufferSize bytes at a time.
  static constexpr size_t ReadBufferSize = size_t{128} << 10;
  static constexpr size_t DefaultWholeFileSize = size_t{1} << 20;

  // Tests lower `wholeFileSize` to see files cross buffer boundaries. A
  // reader that needs only a file's first lines asks for no whole file and
  // a small `readBufferSize`.
  explicit LineReader(size_t wholeFileSize = DefaultWholeFileSize, size_t readBufferSize = ReadBufferSize);
  ~LineReader() = default;
  LineReader(const LineReader&) = delete;
  LineReader& operator=(const LineReader&) = delete;

  // Opens an existing regular file for reading at its first byte. Throws for
  // an empty path, a directory, a FIFO, a device, a socket, a missing file or
  // any other reason open(2) gives; never waits for a FIFO's writer.
  void Open(const std::string& path);

  // The text of the next line as UTF-8, without its line end, and moves past
  // the line end. At the end of the input it gives an empty text and stays
  // there. The view is valid until the next call of any member. Throws when
  // the reader is not open or reading fails.
  std::string_view ReadLine();

  // Moves past lines that hold neither the ASCII byte `wanted` nor 0x1A, so
  // that ReadLine gives the next line that may hold `wanted`; lines without
  // it may still come (one that fills the read buffer, for instance). False
  // when the input ends there (AtEnd). For a pass that only needs the lines
  // holding `wanted`: it spares the others being read one by one. Throws like
  // ReadLine.
  bool SkipLinesWithout(char wanted);
  // Moves past ASCII lines that begin with two blanks (space or tab) and hold
  // no '[' and no 0x1A, so that ReadLine gives the next line that may not;
  // such lines may still come (one that fills the read buffer, for
  // instance). False when the input ends there (AtEnd). Throws like
  // ReadLine.
  bool SkipIndentedLinesWithoutBracket();

  // True when no byte is left or the next byte is 0x1A. Throws like ReadLine.
  bool AtEnd() {
    // Bytes are buffered only while the reader is open.
    if (begin_ < end_) return buffer_[begin_] == EndOfInput;
    return AtEndOfBuffer();
  }

  // With `raw` true, ReadLine hands out the line's bytes without decoding them
  // from the code page (the line-end and Ctrl-Z rules still apply), for a
  // reader that decides the encoding itself. Off by default.
  void SetRaw(bool raw) noexcept { rawBytes_ = raw; }

  // True when the reader already knows the last line ReadLine gave to be
  // ASCII (most lines); false when it may not be.
  bool LastLineIsAscii() const noexcept { return lastLineAscii_; }
  // False when the reader already knows the last line ReadLine gave to hold
  // no '[' (most lines), which page markers begin with; true when it may.
  bool LastLineMayHoldBracket() const noexcept { return lastLineBracket_; }

  // Starts reading again at the first byte: in memory when the whole file
  // was read, so that a file changed on disk meanwhile reads the same again.
  // Throws when not open or when the file cannot be repositioned.
  void Rewind();

  // Releases the file. Throws when the reader is not open.
  void Close();

  // Once a reading has reached the end of a file that the buffer holds
  // whole, releases the file and keeps its bytes: the reader stays open in
  // memory, for Rewind, ReadLine and Identity, until Close. False, the file
  // kept, when the buffer does not hold the whole file. Throws when the
  // reader is not open.
  bool KeepBytesOnly();
  // The bytes the reader holds in memory.
  size_t BufferSize() const noexcept { return capacity_; }

  bool IsOpen() const noexcept { return file_.IsOpen() || bytesOnly_; }
  // The file's size when it was opened.
  uint64_t OpenedSize() const noexcept { return openedSize_; }
  // The identity of the open file. Throws when the reader is not open.
  FileIdentity Identity() const;

 private:
  void RequireOpen() const;
  // AtEnd once the buffered bytes are used up.
  bool AtEndOfBuffer();
  // ReadLine for a line that is not plain or not whole in the buffer.
  std::string_view ReadIrregularLine();
  // Makes sure at least one unread byte is buffered unless the file is
  // exhausted; gives false at the end of the file. Reads until the buffer is
  // full or the file ends.
  bool Fill();
  void SkipRestOfLine();
  void ReserveForLongLine();

  std::string path_;
  FileDescriptor file_;
  size_t wholeFileSize_;
  size_t readBufferSize_;
  std::unique_ptr<char[]> buffer_;
  uint64_t openedSize_ = 0;
  size_t capacity_ = 0;  // of buffer_
  size_t begin_ = 0;     // next unread byte in buffer_
  size_t end_ = 0;       // end of the buffered bytes
  bool exhausted_ = false;
  bool atFirstByte_ = false;  // the next read starts at the file's first byte
  bool wholeFile_ = false;    // buffer_ holds the whole file
  bool bytesOnly_ = false;    // the file is released, its bytes kept (KeepBytesOnly)
  FileIdentity identity_{};   // of the released file
  bool rawBytes_ = false;
  bool lastLineAscii_ = false;
  bool lastLineBracket_ = true;
  std::string raw_;   // the line's bytes when they do not lie in one piece of buffer_
  std::string utf8_;  // the line decoded, when it is not ASCII
};

}  // namespace tocsmith
