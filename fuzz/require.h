// How the fuzz checks stop at a broken property: a line that names it, then
// an abort, which the fuzzer records with the input that caused it.
#pragma once

#include <cstdio>
#include <cstdlib>

namespace tocsmith::fuzz {

[[noreturn]] inline void Fail(const char* what) {
  std::fprintf(stderr, "property broken: %s\n", what);
  std::abort();
}

inline void Require(bool holds, const char* what) {
  if (!holds) Fail(what);
}

}  // namespace tocsmith::fuzz
