#pragma once

// Whether the scanners look at sixteen bytes at a time: TOCSMITH_USE_SSE2 is
// defined where the processor has SSE2, unless the build asks for the
// byte-by-byte paths (TOCSMITH_SIMD=OFF defines TOCSMITH_NO_SIMD), which
// give the same results. The one place that decides it.
#if defined(__SSE2__) && !defined(TOCSMITH_NO_SIMD)
#define TOCSMITH_USE_SSE2 1
#include <emmintrin.h>
// SSSE3's table lookup, for the code that checks for it at run time.
#include <tmmintrin.h>
#endif
