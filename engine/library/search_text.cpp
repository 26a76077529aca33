#include "library/search_text.h"

#include <libdeflate.h>

#include <memory>

#include "common/engine_error.h"
#include "library/search_encoding.h"

namespace tocsmith::library {
namespace {

// libdeflate's level 4 writes RFC texts at about 2.3 times the speed of
// zlib's level 4, into 2.5 % fewer bytes (27.8 % of the text instead of
// 28.5 %). Its level 6 saves 3 % more bytes for 1.65 times the time: at
// that level, deflate took a third of what a build spent on its search index.
constexpr int CompressionLevel = 4;

struct FreeCompressor {
  void operator()(libdeflate_compressor* compressor) const noexcept { libdeflate_free_compressor(compressor); }
};

}  // namespace

std::string SectionsText(const SearchDocument& document) {
  size_t size = 0;
  for (const SearchSection& section : document.Sections) {
    size += section.Anchor.size() + section.Number.size() + section.Heading.size() + section.Body.size() + 4;
  }
  std::string text;
  text.reserve(size);
  for (const SearchSection& section : document.Sections) {
    text += '\x1E';
    text += section.Anchor;
    text += '\x1F';
    text += section.Number;
    text += '\x1F';
    text += section.Heading;
    text += '\x1F';
    text += section.Body;
  }
  return text;
}

std::string Gzip(std::string_view bytes) {
  // A compressor holds some hundreds of KB of tables: one per thread.
  thread_local const std::unique_ptr<libdeflate_compressor, FreeCompressor> compressor(
      libdeflate_alloc_compressor(CompressionLevel));
  if (!compressor) throw EngineError("cannot compress a search text: libdeflate has no memory");
  std::string out(libdeflate_gzip_compress_bound(compressor.get(), bytes.size()), '\0');
  const size_t size = libdeflate_gzip_compress(compressor.get(), bytes.data(), bytes.size(), out.data(), out.size());
  if (size == 0) throw EngineError("cannot compress a search text: libdeflate failed");
  out.resize(size);
  return out;
}

std::string TextPayload(const SearchDocument& document) {
  std::string payload;
  AppendByteString(payload, Gzip(SectionsText(document)));
  return payload;
}

}  // namespace tocsmith::library
