/*
 * Scans running text for http, https and ftp URLs and turns them into link addresses.
 * UrlSchemeLength finds where a URL starts and ReadUrl finds where it ends. OpenUrlStart and
 * UrlRest together let a URL inside angle brackets run from the end of one line into the start of
 * the next. IsLinkableUrl vets the host and port, UrlHref encodes the text for an href, and
 * RfcOfUrl maps a page on the series' sites to an RFC number and section key. The functions share
 * no state and read only the strings they are given.
 */
#include "linked/urls.h"

#include <algorithm>
#include <cstring>

#include "common/ascii.h"
#include "common/text.h"
#include "linked/rfc_number.h"

namespace tocsmith::linked {
namespace {

constexpr bool IsHex(char c) { return IsDigit(c) || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); }

// A byte a URL in running text may hold.
constexpr bool IsUrlByte(char c) {
  // The cast keeps bytes above 0x7F from comparing as negative, so space, controls, DEL and every
  // non-ASCII byte end a URL.
  const auto byte = static_cast<unsigned char>(c);
  return byte > ' ' && byte < 0x7F && c != '<' && c != '>' && c != '"';
}

// True also when `pos` is at or past the end; ReadUrl uses it to tell a bracketed URL that runs
// off the line's end.
bool IsBlankFrom(std::string_view text, size_t pos) {
  for (; pos < text.size(); ++pos) {
    if (static_cast<unsigned char>(text[pos]) > ' ') return false;
  }
  return true;
}

// A host whose last label is a number is read as an IPv4 address: it must
// be four numbers up to 255.
bool IsValidNumericHost(std::string_view host) {
  int labels = 0;
  size_t begin = 0;
  for (;;) {
    const size_t dot = host.find('.', begin);
    const std::string_view label = host.substr(begin, dot == std::string_view::npos ? std::string_view::npos : dot - begin);
    if (label.empty() || label.size() > 3) return false;
    int value = 0;
    for (char c : label) {
      if (!IsDigit(c)) return false;
      value = value * 10 + (c - '0');
    }
    if (value > 255 || ++labels > 4) return false;
    if (dot == std::string_view::npos) break;
    begin = dot + 1;
  }
  return labels == 4;
}

}  // namespace

size_t UrlSchemeLength(std::string_view text, size_t pos) noexcept {
  const std::string_view rest = text.substr(std::min(pos, text.size()));
  for (std::string_view scheme : {"http://", "https://", "ftp://"}) {
    if (rest.starts_with(scheme)) return scheme.size();
  }
  return 0;
}

bool IsBracketed(std::string_view text, size_t begin) noexcept {
  if (begin >= 1 && text[begin - 1] == '<') return true;
  return begin >= 5 && text.substr(begin - 5, 5) == "<URL:";
}

UrlExtent ReadUrl(std::string_view text, size_t begin, bool bracketed) noexcept {
  // Take the longest run of URL bytes first; every later step only shortens it.
  size_t end = begin;
  while (end < text.size() && IsUrlByte(text[end])) ++end;
  if (bracketed) {
    // The closing '>' keeps every byte before it, trailing punctuation included.
    if (end < text.size() && text[end] == '>') return {end, false};
    // Only blanks follow, so the '>' may be on a later line: the URL is reported open, again
    // untrimmed.
    if (IsBlankFrom(text, end)) return {end, true};
  }
  while (end > begin) {
    const char c = text[end - 1];
    if (std::strchr(".,;:!?'", c) != nullptr) {
      --end;
      continue;
    }
    if (c == ')' || c == ']') {
      const char opening = c == ')' ? '(' : '[';
      const std::string_view url = text.substr(begin, end - begin);
      const auto count = [&url](char wanted) { return std::count(url.begin(), url.end(), wanted); };
      if (count(opening) < count(c)) {
        --end;
        continue;
      }
    }
    break;
  }
  return {end, false};
}

std::optional<size_t> OpenUrlStart(std::string_view line) noexcept {
  // Most lines hold no '<' at all, which memchr tells at once. An open URL
  // is the line's last word: only that word is looked at, from its end back
  // to the '<' before its scheme.
  if (line.empty() || std::memchr(line.data(), '<', line.size()) == nullptr) return std::nullopt;
  size_t end = line.size();
  while (end > 0 && static_cast<unsigned char>(line[end - 1]) <= ' ') --end;
  size_t bracket = end;
  // A byte that is neither '<' nor a URL byte means the last word opens no bracket.
  while (bracket > 0 && line[bracket - 1] != '<') {
    if (!IsUrlByte(line[bracket - 1])) return std::nullopt;
    --bracket;
  }
  if (bracket == 0) return std::nullopt;
  size_t begin = bracket;
  // In the "<URL:" form the scheme follows the label.
  if (line.substr(begin, 4) == "URL:") begin += 4;
  if (UrlSchemeLength(line, begin) == 0) return std::nullopt;
  if (!ReadUrl(line, begin, true).Open) return std::nullopt;
  return begin;
}

std::optional<std::pair<size_t, size_t>> UrlRest(std::string_view line) noexcept {
  // Only spaces and tabs are skipped. "  a/b> more" gives [2, 5), while "a/b >" or a line without
  // '>' gives nothing.
  size_t begin = 0;
  while (begin < line.size() && IsSpaceOrTab(line[begin])) ++begin;
  size_t end = begin;
  while (end < line.size() && IsUrlByte(line[end])) ++end;
  if (end == begin || end >= line.size() || line[end] != '>') return std::nullopt;
  return std::make_pair(begin, end);
}

bool IsLinkableUrl(std::string_view url) noexcept {
  size_t p = UrlSchemeLength(url, 0);
  if (p == 0) return false;
  const size_t hostBegin = p;
  if (p < url.size() && url[p] == '[') {
    bool colon = false;
    for (++p; p < url.size() && url[p] != ']'; ++p) {
      if (!IsHex(url[p]) && url[p] != ':' && url[p] != '.') return false;
      colon = colon || url[p] == ':';
    }
    if (p == url.size() || !colon) return false;
    ++p;
  } else {
    bool alnum = false;
    for (; p < url.size() && (IsAlnum(url[p]) || std::strchr("-._~", url[p]) != nullptr); ++p) {
      alnum = alnum || IsAlnum(url[p]);
    }
    if (!alnum) return false;
    std::string_view host = url.substr(hostBegin, p - hostBegin);
    if (host.ends_with('.')) host.remove_suffix(1);
    const std::string_view lastLabel = host.substr(host.rfind('.') + 1);
    const bool numeric = !lastLabel.empty() && std::all_of(lastLabel.begin(), lastLabel.end(), IsDigit);
    if (numeric && !IsValidNumericHost(host)) return false;
  }
  if (p < url.size() && url[p] == ':') {
    const size_t port = ++p;
    while (p < url.size() && IsDigit(url[p])) ++p;
    if (p - port > 5) return false;
  }
  // Anything else after host and port, such as '@', makes the URL unlinkable.
  return p == url.size() || url[p] == '/' || url[p] == '?' || url[p] == '#';
}

std::string UrlHref(std::string_view url) {
  std::string href;
  href.reserve(url.size());
  const size_t scheme = UrlSchemeLength(url, 0);
  bool inHost = true;
  bool inFragment = false;
  for (size_t i = 0; i < url.size(); ++i) {
    const char c = url[i];
    const auto byte = static_cast<unsigned char>(c);
    // Bytes of the scheme never end the host, so the first '/', '?' or '#' after it does; square
    // brackets are encoded only from there on, keeping an IPv6 host's own.
    if (i >= scheme && (c == '/' || c == '?' || c == '#')) inHost = false;
    bool encode = byte <= ' ' || byte >= 0x7F || std::strchr("\"<>\\^`{|}", c) != nullptr;
    // A '%' stays only when two hex digits follow it: "%2F" is kept, "%zz" is encoded.
    encode = encode || (c == '%' && !(i + 2 < url.size() && IsHex(url[i + 1]) && IsHex(url[i + 2])));
    encode = encode || (!inHost && (c == '[' || c == ']'));
    // The first '#' opens the fragment and stays; any later one is encoded.
    if (c == '#') {
      encode = inFragment;
      inFragment = true;
    }
    if (!encode) {
      href.push_back(c);
      continue;
    }
    AppendPercentEncoded(href, c);
  }
  return href;
}

std::optional<RfcPageUrl> RfcOfUrl(std::string_view url) {
  static constexpr std::string_view Hosts[] = {"www.rfc-editor.org", "rfc-editor.org", "tools.ietf.org",
                                               "datatracker.ietf.org", "www.ietf.org", "ietf.org"};
  static constexpr std::string_view Folders[] = {"/info/rfc", "/rfc/rfc", "/html/rfc", "/doc/html/rfc", "/doc/rfc"};
  static constexpr std::string_view Endings[] = {".txt", ".html", ".pdf", "/"};
  // Strips a case-insensitive prefix from the local copy of `url` and tells whether it matched;
  // every later step reads what remains.
  const auto skip = [&url](std::string_view prefix) {
    if (!StartsWithNoCase(url, prefix)) return false;
    url.remove_prefix(prefix.size());
    return true;
  };
  if (!skip("https://") && !skip("http://")) return std::nullopt;
  // Consumes the first listed prefix that matches.
  const auto any = [&skip](const auto& prefixes) { return std::any_of(std::begin(prefixes), std::end(prefixes), skip); };
  // The path must follow the host at once: "ietf.org" matches no longer host.
  if (!any(Hosts) || !any(Folders)) return std::nullopt;
  // The number only tells whether the library has the RFC's page, and the
  // inputs bounded the library's numbers.
  const auto number = ReadRfcNumber(url, 0, AnyRfcDigits);
  if (!number) return std::nullopt;
  RfcPageUrl page;
  page.Number.assign(number->Number);
  url.remove_prefix(number->End);
  // An ending is skipped when present and not required.
  any(Endings);
  if (url.empty()) return page;
  // Anything else must be a fragment, so "rfc2119.txt?x" gives nothing.
  if (!skip("#")) return std::nullopt;
  // Only section and appendix fragments give a key, with trailing dots dropped: "#section-3.2."
  // gives "3.2", while "#section-3.2-x" or any other fragment gives the page alone.
  if (skip("section-") || skip("appendix-")) {
    std::string_view key = url;
    while (!key.empty() && key.back() == '.') key.remove_suffix(1);
    const bool plain = !key.empty() && std::all_of(key.begin(), key.end(), [](char c) { return IsAlnum(c) || c == '.'; });
    if (plain) page.Key.assign(key);
  }
  return page;
}

}  // namespace tocsmith::linked
