/*
 * Tests ReadRemaining, which takes an open descriptor, a message and a path, and returns every
 * byte from the descriptor's current position to its end. The inputs are regular files of several
 * sizes and starting offsets, and a pipe fed by a second thread. A directory is also read: its
 * read fails, and the EngineError thrown must name the path.
 */
#include "common/read_remaining.h"

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "common/engine_error.h"
#include "common/file_descriptor.h"
#include "../test_support.h"

namespace tocsmith {
namespace {

// Repeats the lowercase alphabet so that any byte lost, doubled or moved changes the compared
// string; for example, size 28 gives the 26 letters followed by "ab".
std::string Bytes(size_t size) {
  std::string bytes(size, '\0');
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>('a' + i % 26);
  return bytes;
}

// A regular file is read from where the descriptor stands to its end,
// whatever its size against the pieces a read takes.
TEST(ReadRemaining, ReadsAFileFromItsOffsetToItsEnd) {
  testing::TempDir dir;
  struct Case {
    const char* Name;
    size_t Size;
    size_t Offset;
  };
  // The sizes are zero, exactly 65,536 bytes (1 << 16), and three mebibytes plus 7, which leaves a
  // partial last piece; an offset equal to the size expects an empty string.
  const Case cases[] = {
      {"empty", 0, 0},
      {"small", 10, 0},
      {"one piece exactly", size_t{1} << 16, 0},
      {"megabytes", (size_t{3} << 20) + 7, 0},
      {"read in part already", 100000, 4321},
      {"read to its end already", 500, 500},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    const std::string bytes = Bytes(c.Size);
    testing::WriteFile(dir.File("in"), bytes);
    FileDescriptor file(::open(dir.File("in").c_str(), O_RDONLY | O_CLOEXEC));
    ASSERT_TRUE(file.IsOpen());
    // The descriptor is moved before the call so that the bytes before the offset must be left
    // out; if lseek does not land on the offset, the case stops, because the expected substring
    // would not match what is read.
    ASSERT_EQ(::lseek(file.Get(), static_cast<off_t>(c.Offset), SEEK_SET), static_cast<off_t>(c.Offset));
    EXPECT_EQ(ReadRemaining(file.Get(), "cannot read", "in"), bytes.substr(c.Offset));
  }
}

// A pipe has no size to go by: it is read until its writer closes it.
TEST(ReadRemaining, ReadsAPipeToItsEnd) {
  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  FileDescriptor reading(ends[0]);
  const std::string bytes = Bytes((size_t{1} << 18) + 3);
  // The writer has its own thread because 262,147 bytes can be more than a pipe holds, so writing
  // everything before reading could block.
  std::thread writer([&bytes, fd = ends[1]] {
    // A failed write breaks the loop but still reaches the close, so the reader sees end of file
    // and the comparison fails instead of hanging.
    for (size_t done = 0; done < bytes.size();) {
      const ssize_t written = ::write(fd, bytes.data() + done, bytes.size() - done);
      if (written <= 0) break;
      done += static_cast<size_t>(written);
    }
    ::close(fd);
  });
  EXPECT_EQ(ReadRemaining(reading.Get(), "cannot read", "pipe"), bytes);
  // Joined only after the read has drained the pipe, which is what lets the writer's last writes
  // finish.
  writer.join();
}

TEST(ReadRemaining, AFailedReadNamesThePath) {
  testing::TempDir dir;
  // O_DIRECTORY lets the open succeed on the folder, while a read on a directory descriptor fails,
  // so the failure comes from inside ReadRemaining.
  FileDescriptor folder(::open(dir.File("").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  ASSERT_TRUE(folder.IsOpen());
  try {
    ReadRemaining(folder.Get(), "cannot read", "the-folder");
    FAIL() << "a folder was read";
  } catch (const EngineError& e) {
    // Only the message followed by the quoted path is looked for, so any other text in what() may
    // vary.
    EXPECT_NE(std::string(e.what()).find("cannot read 'the-folder'"), std::string::npos) << e.what();
  }
}

}  // namespace
}  // namespace tocsmith
