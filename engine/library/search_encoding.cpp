/*
 * Writes the byte forms the search files use: a 32-bit FNV-1a hash, base-128 varints with the low
 * bits first, string literals for raw bytes, JSON strings, and the content-hashed name and wrapper
 * text of each search file. Each function appends to or returns a string and keeps no state.
 */
#include "library/search_encoding.h"

#include "common/code_page.h"
#include "library/library_state.h"

namespace tocsmith::library {

uint32_t Fnv1a32(std::string_view bytes) noexcept {
  // The FNV-1a offset basis and 32-bit prime: each byte is XORed in, then the hash is multiplied
  // by the prime, wrapping mod 2^32.
  uint32_t hash = 2166136261u;
  for (const char c : bytes) hash = (hash ^ static_cast<uint8_t>(c)) * 16777619u;
  return hash;
}

void AppendVarint(std::string& out, uint64_t value) {
  // 300 is written as 0xAC 0x02: the low seven bits 0x2C with the high bit set, then 300 >> 7 = 2.
  while (value >= 0x80) {
    out += static_cast<char>((value & 0x7F) | 0x80);
    value >>= 7;
  }
  out += static_cast<char>(value);
}

void AppendByteString(std::string& out, std::string_view bytes) {
  out.reserve(out.size() + bytes.size() + bytes.size() / 32 + 2);
  out += '"';
  size_t from = 0;
  for (size_t at = 0; at < bytes.size(); ++at) {
    const char c = bytes[at];
    if (c != '"' && c != '\\' && c != '\n' && c != '\r') continue;
    out.append(bytes, from, at - from);
    out += '\\';
    out += c == '\n' ? 'n' : c == '\r' ? 'r' : c;
    from = at + 1;
  }
  out.append(bytes, from);
  out += '"';
}

void AppendJsonString(std::string& out, std::string_view text, NonAscii nonAscii) {
  static constexpr char Hex[] = "0123456789abcdef";
  const auto appendEscape = [&](uint32_t unit) {
    out += "\\u";
    for (int shift = 12; shift >= 0; shift -= 4) out += Hex[(unit >> shift) & 15];
  };
  out += '"';
  for (size_t at = 0; at < text.size();) {
    const auto c = static_cast<uint8_t>(text[at]);
    if (c >= 0x80) {
      const size_t begin = at;
      const char32_t point = NextCodePoint(text, at);
      if (point == 0x2028 || point == 0x2029 || nonAscii == NonAscii::Escaped) {
        if (point > 0xFFFF) {
          appendEscape(0xD800 + ((point - 0x10000) >> 10));
          appendEscape(0xDC00 + ((point - 0x10000) & 0x3FF));
        } else {
          appendEscape(point);
        }
      } else if (point == 0xFFFD && text.substr(begin, at - begin) != "\xEF\xBF\xBD") {
        out += "\xEF\xBF\xBD";
      } else {
        out.append(text, begin, at - begin);
      }
      continue;
    }
    ++at;
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\t') {
      out += "\\t";
    } else if (c < 0x20 || c == '<' || c == 0x7F) {
      appendEscape(c);
    } else {
      out += static_cast<char>(c);
    }
  }
  out += '"';
}

std::string ContentName(char kind, std::string_view payload) {
  static constexpr char Hex[] = "0123456789abcdef";
  uint64_t hash = StableHash(payload);
  std::string name = {kind, '-'};
  // All 16 hex digits of the 64-bit hash are written, high nibble first, leading zeros kept.
  for (int shift = 60; shift >= 0; shift -= 4) name += Hex[(hash >> shift) & 15];
  return name;
}

std::string SearchFileText(std::string_view name, std::string_view payload) {
  std::string text;
  text.reserve(name.size() + payload.size() + 24);
  text += "tocsmithSearch(\"";
  text += name;
  text += "\", ";
  text += payload;
  text += ");\n";
  return text;
}

}  // namespace tocsmith::library
