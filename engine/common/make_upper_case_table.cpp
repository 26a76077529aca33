// Build tool: writes the simple upper-case mapping of every non-ASCII code
// point that has one, as ICU knows it, as C++ initialiser rows "{from, to},"
// in code point order. The engine compiles them in, so the program itself
// never loads ICU and its data library.
//
// usage: make_upper_case_table OUTPUT

#include <unicode/uchar.h>

#include <cstdio>

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUTPUT\n", argv[0]);
    return 2;
  }
  std::FILE* out = std::fopen(argv[1], "w");
  if (out == nullptr) {
    std::perror(argv[1]);
    return 1;
  }
  for (UChar32 c = 0x80; c <= UCHAR_MAX_VALUE; ++c) {
    const UChar32 upper = u_toupper(c);
    if (upper != c) std::fprintf(out, "{0x%X, 0x%X},\n", static_cast<unsigned>(c), static_cast<unsigned>(upper));
  }
  if (std::fclose(out) != 0) {
    std::perror(argv[1]);
    return 1;
  }
  return 0;
}
