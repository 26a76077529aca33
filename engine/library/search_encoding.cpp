#include "library/search_encoding.h"

#include "common/code_page.h"
#include "library/library_state.h"

namespace tocsmith::library {

uint32_t Fnv1a32(std::string_view bytes) noexcept {
  uint32_t hash = 2166136261u;
  for (const char c : bytes) hash = (hash ^ static_cast<uint8_t>(c)) * 16777619u;
  return hash;
}

void AppendVarint(std::string& out, uint64_t value) {
  while (value >= 0x80) {
    out += static_cast<char>((value & 0x7F) | 0x80);
    value >>= 7;
  }
  out += static_cast<char>(value);
}

void AppendBase64(std::string& out, std::string_view bytes) {
  static constexpr char Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  const size_t start = out.size();
  out.resize(start + (bytes.size() + 2) / 3 * 4);
  char* to = out.data() + start;
  const auto* from = reinterpret_cast<const uint8_t*>(bytes.data());
  size_t i = 0;
  for (; i + 3 <= bytes.size(); i += 3) {
    const uint32_t group = uint32_t{from[i]} << 16 | uint32_t{from[i + 1]} << 8 | from[i + 2];
    *to++ = Alphabet[group >> 18];
    *to++ = Alphabet[(group >> 12) & 63];
    *to++ = Alphabet[(group >> 6) & 63];
    *to++ = Alphabet[group & 63];
  }
  if (const size_t rest = bytes.size() - i; rest > 0) {
    const uint32_t group = uint32_t{from[i]} << 16 | (rest == 2 ? uint32_t{from[i + 1]} << 8 : 0);
    *to++ = Alphabet[group >> 18];
    *to++ = Alphabet[(group >> 12) & 63];
    *to++ = rest == 2 ? Alphabet[(group >> 6) & 63] : '=';
    *to++ = '=';
  }
}

void AppendJsonString(std::string& out, std::string_view text) {
  static constexpr char Hex[] = "0123456789abcdef";
  out += '"';
  for (size_t at = 0; at < text.size();) {
    const auto c = static_cast<uint8_t>(text[at]);
    if (c >= 0x80) {
      const size_t begin = at;
      const char32_t point = NextCodePoint(text, at);
      if (point == 0x2028 || point == 0x2029) {
        out += point == 0x2028 ? "\\u2028" : "\\u2029";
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
      out += "\\u00";
      out += Hex[c >> 4];
      out += Hex[c & 15];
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
