#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "fixtures_embedded_bytes_bin.h"
#include "fixtures_embedded_empty_bin.h"
#include "test_support.h"

namespace tocsmith {
namespace {

// An embedded file holds the file's bytes as they are: line ends of either
// kind, NULs, bytes above 0x7F, quotes and what would end a raw string; an
// empty file embeds as an empty view.
TEST(EmbedFile, KeepsEveryByte) {
  struct Case {
    const char* name;
    std::string_view embedded;
    std::string file;
  };
  const Case cases[] = {
      {"odd bytes", embedded::EmbeddedBytes, TOCSMITH_FIXTURES "/embedded_bytes.bin"},
      {"empty", embedded::EmbeddedEmpty, TOCSMITH_FIXTURES "/embedded_empty.bin"},
  };
  for (const Case& c : cases) {
    const std::string bytes = testing::ReadFile(c.file);
    EXPECT_EQ(std::string(c.embedded), bytes) << c.name;
  }
  EXPECT_NE(testing::ReadFile(TOCSMITH_FIXTURES "/embedded_bytes.bin").find('\0'), std::string::npos);
}

}  // namespace
}  // namespace tocsmith
