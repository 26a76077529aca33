#pragma once

// How the search index's files spell what they hold (doc/search-index.md):
// varints, byte strings, JSON strings, the shard hash and the files' names.
// Pure; thread-safe.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tocsmith::library {

// FNV-1a, 32 bits: the hash that places a form or a term in its shard.
uint32_t Fnv1a32(std::string_view bytes) noexcept;

// Appends `value` 7 bits a byte, low bits first, the high bit set on every
// byte but the last.
void AppendVarint(std::string& out, uint64_t value);

// Reads a varint at `at` and moves past it; nothing when the bytes end
// first or it does not fit 32 bits.
inline std::optional<uint32_t> ReadVarint(std::string_view bytes, size_t& at) noexcept {
  // Most are one byte.
  if (at < bytes.size() && static_cast<uint8_t>(bytes[at]) < 0x80) return static_cast<uint8_t>(bytes[at++]);
  uint64_t value = 0;
  for (int shift = 0; shift < 35 && at < bytes.size(); shift += 7) {
    const auto byte = static_cast<uint8_t>(bytes[at++]);
    value |= uint64_t{byte & 0x7Fu} << shift;
    if ((byte & 0x80) == 0) {
      if (value > UINT32_MAX) return std::nullopt;
      return static_cast<uint32_t>(value);
    }
  }
  return std::nullopt;
}

// Appends `bytes`, any bytes, as a script's string literal, quotes included,
// for a file the page reads as x-user-defined (each byte one character, its
// low 8 bits the byte): only '"', '\\', LF and CR escaped, so it takes about
// 1.6 % more than the bytes themselves.
void AppendByteString(std::string& out, std::string_view bytes);

// What a JSON string does with characters past ASCII: kept as UTF-8, or
// written as \u escapes so that the file is ASCII only (one read as
// x-user-defined).
enum class NonAscii { Kept, Escaped };

// Appends `text` as a JSON string, quotes included: '"', '\\' and control
// characters escaped, and '<', U+2028 and U+2029 too, so that it may stand
// in a script; a byte that is not part of valid UTF-8 becomes U+FFFD.
void AppendJsonString(std::string& out, std::string_view text, NonAscii nonAscii = NonAscii::Kept);

// The name of a file of kind `kind` ('w', 'p', 't') that holds `payload`:
// "t-" and 16 lowercase hex digits of its 64-bit hash.
std::string ContentName(char kind, std::string_view payload);

// The whole text of a search file: tocsmithSearch("<name>", PAYLOAD);
std::string SearchFileText(std::string_view name, std::string_view payload);

}  // namespace tocsmith::library
