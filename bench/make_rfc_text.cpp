// Writes made-up paginated RFC text of a given size, and optionally its table
// of contents as a TOC file, for the benchmarks.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "rfc_text.h"

namespace {

// "512K", "50M" or a plain number of bytes; 0 when unreadable.
size_t ParseSize(const std::string& text) {
  char* end = nullptr;
  const unsigned long long value = std::strtoull(text.c_str(), &end, 10);
  const std::string unit(end);
  if (unit.empty()) return value;
  if (unit == "K") return value << 10;
  if (unit == "M") return value << 20;
  return 0;
}

bool Write(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out.flush());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3 || argc > 4 || ParseSize(argv[1]) == 0) {
    std::fputs("usage: make-rfc-text SIZE OUTPUT [TOCFILE]   (SIZE in bytes, or with K or M)\n", stderr);
    return 2;
  }
  const auto text = tocsmith::bench::MakeRfcText(ParseSize(argv[1]));
  if (!Write(argv[2], text.Text)) {
    std::fprintf(stderr, "make-rfc-text: cannot write %s\n", argv[2]);
    return 1;
  }
  if (argc == 4) {
    std::string toc;
    for (const std::string& line : text.Toc) toc.append(line).append("\n");
    if (!Write(argv[3], toc)) {
      std::fprintf(stderr, "make-rfc-text: cannot write %s\n", argv[3]);
      return 1;
    }
  }
  return 0;
}
