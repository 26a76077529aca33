/*
 * Hands each libFuzzer input to CheckConversion, which aborts on broken properties.
 */
#include <cstddef>
#include <cstdint>

#include "conversion_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tocsmith::fuzz::CheckConversion(data, size);
  return 0;
}
