#include "library/search_text.h"

#include <zlib.h>

#include <memory>

#include "common/engine_error.h"
#include "library/search_encoding.h"

namespace tocsmith::library {
namespace {

// Level 4 compresses RFC texts at about 2.4 times the speed of zlib's
// default (6), into 5 % more bytes (28.5 % of the text instead of 27 %).
constexpr int CompressionLevel = 4;

struct DeflateEnd {
  void operator()(z_stream* stream) const noexcept { deflateEnd(stream); }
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
  z_stream stream{};
  // 31: a gzip wrapper around a 32 KB window.
  if (deflateInit2(&stream, CompressionLevel, Z_DEFLATED, 31, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
    throw EngineError("cannot compress a search text: zlib has no memory");
  }
  const std::unique_ptr<z_stream, DeflateEnd> owner(&stream);
  std::string out(deflateBound(&stream, bytes.size()), '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
  stream.avail_in = static_cast<uInt>(bytes.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = static_cast<uInt>(out.size());
  if (deflate(&stream, Z_FINISH) != Z_STREAM_END) throw EngineError("cannot compress a search text: zlib failed");
  out.resize(stream.total_out);
  return out;
}

std::string TextPayload(const SearchDocument& document) {
  const std::string gzipped = Gzip(SectionsText(document));
  std::string payload = "\"";
  AppendBase64(payload, gzipped);
  payload += '"';
  return payload;
}

}  // namespace tocsmith::library
