/*
 * Tests the URL helpers. IsLinkableUrl decides whether a URL may become a link. RfcOfUrl
 * recognises an RFC's page on the editor's and the IETF's sites and takes a section or appendix
 * key from the fragment. UrlHref percent-escapes the bytes an href may not hold. ReadUrl,
 * OpenUrlStart and UrlRest find where a URL ends on a line and how one broken over two lines goes
 * on.
 */
#include "linked/urls.h"

#include <gtest/gtest.h>

#include <string>

namespace tocsmith::linked {
namespace {

// Http, https and ftp URLs with a host pass. An empty host, a non-numeric or six-digit port, user
// info, a bad IPv4 or IPv6 literal, a host of only '-' and '.', and a mailto URL fail.
TEST(UrlsTest, WhichUrlsALinkMayTake) {
  struct Case {
    const char* Url;
    bool Linkable;
  } cases[] = {
      {"http://example.com", true},
      {"https://www.example.com:8443/a/b?c=d#e", true},
      {"ftp://ftp.example.org/pub/", true},
      {"http://[2001:db8::1]/index.html", true},
      {"http://192.0.2.1:80/", true},
      {"http://example.com./", true},
      {"http://", false},
      {"http:///path", false},
      {"http://host:port/", false},
      {"http://user@example.com/", false},
      {"http://300.1.1.1/", false},
      {"http://1.2.3/", false},
      {"http://[zz::1]/", false},
      {"http://[2001:db8::1/", false},
      {"http://example.com:123456/", false},
      {"http://-./", false},
      {"mailto:someone@example.com", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsLinkableUrl(c.Url), c.Linkable) << c.Url;
}

// Scheme and host compare without case, and leading zeros of the number drop, so rfc0768 gives
// 768. A fragment of section- or appendix- gives the key, while page- gives none. A query, a bcp
// page, a .gz file, a lookalike or other host, or the ftp scheme means no RFC page.
TEST(UrlsTest, UrlsOfAnRfcsPage) {
  struct Case {
    const char* Url;
    const char* Number;  // nullptr: not an RFC's page
    const char* Key;
  } cases[] = {
      {"https://www.rfc-editor.org/info/rfc2119", "2119", ""},
      {"http://www.rfc-editor.org/rfc/rfc791.txt", "791", ""},
      {"https://www.rfc-editor.org/rfc/rfc0768.html", "768", ""},
      {"HTTPS://WWW.RFC-EDITOR.ORG/info/rfc2119", "2119", ""},
      {"https://tools.ietf.org/html/rfc7230#section-3.2", "7230", "3.2"},
      {"https://tools.ietf.org/html/rfc7230#appendix-B.1", "7230", "B.1"},
      {"https://tools.ietf.org/html/rfc7230#page-12", "7230", ""},
      {"https://datatracker.ietf.org/doc/html/rfc9000", "9000", ""},
      {"https://datatracker.ietf.org/doc/rfc9000/", "9000", ""},
      {"http://www.ietf.org/rfc/rfc2616.txt", "2616", ""},
      {"https://www.rfc-editor.org/info/rfc2119?x=1", nullptr, nullptr},
      {"https://www.rfc-editor.org/info/bcp14", nullptr, nullptr},
      {"https://www.rfc-editor.org/rfc/rfc2119.txt.gz", nullptr, nullptr},
      {"https://ietf.org.example.com/rfc/rfc2119.txt", nullptr, nullptr},
      {"https://example.com/rfc/rfc2119.txt", nullptr, nullptr},
      {"ftp://ftp.rfc-editor.org/in-notes/rfc2119.txt", nullptr, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Url);
    const auto page = RfcOfUrl(c.Url);
    // ASSERT ends the case before an absent page could be dereferenced below.
    ASSERT_EQ(page.has_value(), c.Number != nullptr);
    if (!page) continue;
    EXPECT_EQ(page->Number, c.Number);
    EXPECT_EQ(page->Key, c.Key);
  }
}

TEST(UrlsTest, HrefEscapesWhatAUrlMayNotHold) {
  // Space, quote, angle brackets, backslash, caret, backquote, braces and bar become %XX with
  // upper-case hex digits.
  EXPECT_EQ(UrlHref("http://example.com/a b\"c<d>e\\f^g`h{i}j|k"),
            "http://example.com/a%20b%22c%3Cd%3Ee%5Cf%5Eg%60h%7Bi%7Dj%7Ck");
  // Brackets stay around the IPv6 host but are escaped in the path. A complete %41 stays, while
  // "%4" lacking a second hex digit has its '%' escaped as %25. Only the first '#' starts the
  // fragment; a later one becomes %23.
  EXPECT_EQ(UrlHref("http://[::1]/x[1]?q=%41%4#a#b"), "http://[::1]/x%5B1%5D?q=%41%254#a%23b");
  // Bytes above ASCII are escaped one at a time, so the two UTF-8 bytes of é give %C3%A9.
  EXPECT_EQ(UrlHref("http://example.com/caf\xC3\xA9"), "http://example.com/caf%C3%A9");
  // Query delimiters '?', '=' and '&' stay as they are.
  EXPECT_EQ(UrlHref("http://example.com/?a=1&b=2"), "http://example.com/?a=1&b=2");
}

// Unbracketed, a URL stops at white space, a quote, a byte above ASCII or an unmatched ']', and
// trailing sentence marks drop while balanced parentheses stay. Bracketed, a dot before the
// closing '>' stays. If only spaces follow, the URL is Open and goes on in the next line. If other
// text follows a space, the URL ends there without its trailing dot.
TEST(UrlsTest, WhereAUrlEnds) {
  struct Case {
    const char* Name;
    std::string Text;
    bool Bracketed;
    std::string Url;
    bool Open;
  } cases[] = {
      {"sentence end", "http://example.com/a.", false, "http://example.com/a", false},
      {"several marks", "http://example.com/a?!';", false, "http://example.com/a", false},
      {"balanced parentheses", "http://example.com/a_(b)", false, "http://example.com/a_(b)", false},
      {"closing bracket of the text", "http://example.com/a]", false, "http://example.com/a", false},
      {"white space", "http://example.com/a b", false, "http://example.com/a", false},
      {"quote", "http://example.com/a\"", false, "http://example.com/a", false},
      {"byte above ASCII", "http://example.com/a\xC3\xA9", false, "http://example.com/a", false},
      {"closed bracket keeps its dot", "http://example.com/a.>", true, "http://example.com/a.", false},
      {"open at the line's end", "http://example.com/a.  ", true, "http://example.com/a.", true},
      {"bracket never closed", "http://example.com/a. b", true, "http://example.com/a", false},
  };
  for (const Case& c : cases) {
    const UrlExtent extent = ReadUrl(c.Text, 0, c.Bracketed);
    // extent.End is an offset into Text, so the prefix up to it is the URL taken.
    EXPECT_EQ(c.Text.substr(0, extent.End), c.Url) << c.Name;
    EXPECT_EQ(extent.Open, c.Open) << c.Name;
  }
}

TEST(UrlsTest, UrlsBrokenOverTwoLines) {
  // OpenUrlStart gives the offset of an unclosed bracketed URL: after "<URL:" the "http" begins at
  // 13. A closed URL followed by a non-URL "<x", or text after a space, gives none.
  EXPECT_EQ(OpenUrlStart("  a <b> <URL:http://example.com/a/  "), 13u);
  EXPECT_EQ(OpenUrlStart("  <http://example.com/a/> and <x"), std::nullopt);
  EXPECT_EQ(OpenUrlStart("  <http://example.com/a/ b"), std::nullopt);
  EXPECT_EQ(OpenUrlStart(""), std::nullopt);
  // UrlRest gives the start and end of the continuation. After five spaces, "b/c.html" runs from 5
  // to 13, before the '>'. A space before the '>', or nothing before it, gives none.
  EXPECT_EQ(UrlRest("     b/c.html>."), std::make_pair(size_t{5}, size_t{13}));
  EXPECT_EQ(UrlRest("     b/c.html >."), std::nullopt);
  EXPECT_EQ(UrlRest("     >"), std::nullopt);
}

}  // namespace
}  // namespace tocsmith::linked
