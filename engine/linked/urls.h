#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace tocsmith::linked {

// Where a URL in running text begins and ends, and how it is written as a
// link's address. Pure functions that look only at ASCII: a byte above 0x7F
// ends a URL, so they give the same answer for a line's raw bytes and for
// its decoded text.

// The length of the scheme at `pos`: "http://", "https://" or "ftp://", in
// small letters; 0 when there is none.
size_t UrlSchemeLength(std::string_view text, size_t pos) noexcept;

// True when the URL at `begin` stands inside angle brackets: after '<' or
// "<URL:".
bool IsBracketed(std::string_view text, size_t begin) noexcept;

// A URL as it stands in a line.
struct UrlExtent {
  size_t End = 0;     // where the URL's text ends
  bool Open = false;  // inside angle brackets and running to the line's end
                      // without its '>': the next line may go on with it
};

// Reads the URL whose scheme begins at `begin`. It runs to white space, a
// quote, an angle bracket or a byte outside printable ASCII. Inside angle
// brackets (`bracketed`) a '>' ends it and keeps all before it; otherwise
// the punctuation that ends a sentence or a clause (". , ; : ! ? '") and a
// closing bracket without its opening one stay outside.
UrlExtent ReadUrl(std::string_view text, size_t begin, bool bracketed) noexcept;

// The start of the URL inside angle brackets that `line` leaves open at its
// end ("see <http://example.com/a/"), or nothing.
std::optional<size_t> OpenUrlStart(std::string_view line) noexcept;

// The rest of a URL that the line before left open: from the line's first
// non-blank byte to a '>' with no white space before it. Gives [begin, end)
// of that rest, or nothing.
std::optional<std::pair<size_t, size_t>> UrlRest(std::string_view line) noexcept;

// True for a URL a page may link: a scheme, a host of letters, digits, '-',
// '.', '_' and '~' (a numeric one must be a dotted IPv4 address) or an IPv6
// address in brackets, an optional numeric port, then nothing or a path,
// query or fragment.
bool IsLinkableUrl(std::string_view url) noexcept;

// The URL as a link's address: what a URL may not hold as it stands (spaces,
// controls, bytes above 0x7F, quotes, angle and curly brackets, '\', '^',
// '`', '|', square brackets after the host, a second '#', a '%' that does not
// begin an escape) percent-encoded. Markup is left to the attribute's own
// escaping.
std::string UrlHref(std::string_view url);

// What a URL of an RFC's page names: the RFC's number, without leading
// zeros, and the section or appendix its fragment names ("3.2", "A.1";
// empty for none).
struct RfcPageUrl {
  std::string Number;
  std::string Key;
};

// The RFC whose page a URL is, on the sites that serve the series:
// "https://www.rfc-editor.org/info/rfc2119", ".../rfc/rfc2119.txt",
// "https://tools.ietf.org/html/rfc7230#section-3.2",
// "https://datatracker.ietf.org/doc/html/rfc9000"; nothing for any other URL.
std::optional<RfcPageUrl> RfcOfUrl(std::string_view url);

}  // namespace tocsmith::linked
