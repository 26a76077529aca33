/*
 * Checks the library's search files. BuildSearchFiles splits the encoded terms of every SearchDoc
 * into word shards and postings shards, hands each file to a callback by name, and returns a
 * manifest naming them. Each file is a tocsmithSearch(name, payload) call whose name is the
 * content name of its payload. The helpers undo what was written: FromByteString reads a
 * byte-string literal, Gunzip inflates a text payload, NamesIn takes shard names from the
 * manifest, and DecodePostings reads a postings list. The last tests pin down the encoding pieces:
 * JSON strings, varints, byte strings and the FNV-1a hash.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>
#include <regex>
#include <string>
#include <string_view>
#include <vector>

#include "library/search_document.h"
#include "library/search_encoding.h"
#include "library/search_shards.h"
#include "library/search_terms.h"
#include "library/search_text.h"
#include "search_document_of.h"

namespace tocsmith::library {
namespace {

using testing::SearchDocumentOf;

// The bytes of a byte string's literal, quotes excluded: '"', '\\', LF and
// CR are its only escapes.
std::string FromByteString(std::string_view literal) {
  std::string bytes;
  for (size_t at = 0; at < literal.size(); ++at) {
    char c = literal[at];
    EXPECT_TRUE(c != '"' && c != '\n' && c != '\r') << "unescaped at " << at;
    // A backslash that ends the literal has nothing after it to escape, so it is kept as it is.
    if (c == '\\' && ++at < literal.size()) {
      c = literal[at];
      EXPECT_TRUE(c == '"' || c == '\\' || c == 'n' || c == 'r') << "escape \\" << c;
      c = c == 'n' ? '\n' : c == 'r' ? '\r' : c;
    }
    bytes += c;
  }
  return bytes;
}

std::string Gunzip(std::string_view bytes) {
  z_stream stream{};
  // 31 is zlib's 15-bit window plus 16, which makes inflate expect a gzip header and trailer.
  EXPECT_EQ(inflateInit2(&stream, 31), Z_OK);
  std::string out;
  char buffer[4096];
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
  stream.avail_in = static_cast<uInt>(bytes.size());
  int status = Z_OK;
  // Each round fills at most the 4096-byte buffer and keeps only what was written. Any status
  // other than Z_OK ends the loop, and only Z_STREAM_END passes, so a cut-off stream fails the
  // test.
  while (status == Z_OK) {
    stream.next_out = reinterpret_cast<Bytef*>(buffer);
    stream.avail_out = sizeof buffer;
    status = inflate(&stream, Z_NO_FLUSH);
    out.append(buffer, sizeof buffer - stream.avail_out);
  }
  EXPECT_EQ(status, Z_STREAM_END);
  inflateEnd(&stream);
  return out;
}

// The files BuildSearchFiles hands out, by name.
struct Written {
  std::mutex Mutex;
  std::map<std::string, std::string> Files;
  // The lock keeps overlapping calls off the map. A failed emplace means the same name was handed
  // out twice.
  void operator()(const std::string& name, const std::string& text) {
    const std::lock_guard lock(Mutex);
    EXPECT_TRUE(Files.emplace(name, text).second) << name << " handed out twice";
  }
};

std::vector<std::string> NamesIn(const std::string& manifest, const std::string& key) {
  std::smatch list;
  // Captures the list after "key": up to the first ']'. The names taken from it are a letter w, p
  // or t, a dash, and 16 lowercase hex digits.
  EXPECT_TRUE(std::regex_search(manifest, list, std::regex("\"" + key + "\": \\[([^\\]]*)\\]"))) << key;
  std::vector<std::string> names;
  const std::string inside = list[1];
  const std::regex name("\"([wpt]-[0-9a-f]{16})\"");
  for (auto it = std::sregex_iterator(inside.begin(), inside.end(), name); it != std::sregex_iterator(); ++it) {
    names.push_back((*it)[1]);
  }
  return names;
}

// The payload of a search file, checked to be the call its name makes.
std::string PayloadOf(const std::string& name, const std::string& text) {
  const std::string head = "tocsmithSearch(\"" + name + "\", ";
  EXPECT_TRUE(text.starts_with(head)) << text.substr(0, 40);
  EXPECT_TRUE(text.ends_with(");\n"));
  const std::string payload = text.substr(head.size(), text.size() - head.size() - 3);
  // Recomputing the name from its type letter and payload checks that the name is the payload's
  // content name.
  EXPECT_EQ(ContentName(name[0], payload), name);
  return payload;
}

struct Posting {
  uint32_t Doc, Section;
  int Weight;
  bool operator==(const Posting&) const = default;
};

// Each document starts with a varint of its gap from the previous document minus one, with the
// first counted from -1, followed by a varint count of postings. Each posting is a head byte: the
// top three bits are the section step minus one, and the low five bits are the weight. A stored
// gap of 7 is followed by a varint holding the rest. For example, "\x00\x01\xE5\x01" is document 0
// with one posting: section -1 + 7 + 1 + 1 = 8, weight 5.
std::vector<Posting> DecodePostings(std::string_view bytes) {
  std::vector<Posting> postings;
  size_t at = 0;
  int64_t doc = -1;
  while (at < bytes.size()) {
    doc += *ReadVarint(bytes, at) + 1;
    const uint32_t count = *ReadVarint(bytes, at);
    int64_t section = -1;
    for (uint32_t i = 0; i < count; ++i) {
      const auto head = static_cast<uint8_t>(bytes[at++]);
      const uint32_t gap = head >> 5;
      section += (gap == 7 ? gap + *ReadVarint(bytes, at) : gap) + 1;
      postings.push_back({static_cast<uint32_t>(doc), static_cast<uint32_t>(section), static_cast<uint8_t>(head & 31)});
    }
  }
  return postings;
}

// The indented first line is the text before any heading, so it is a section of its own. The title
// given to SearchDocumentOf is section 0.
constexpr std::string_view FirstText =
    "   Widget Notes\n"
    "\n"
    "1.  Widgets\n"
    "\n"
    "   Widgets and gadgets, widgets again.\n"
    "\n"
    "2.  Gadgets\n"
    "\n"
    "   Only gadgets here, see HTTP/2.\n";
constexpr std::string_view SecondText =
    "   Other Notes\n"
    "\n"
    "1.  Overview\n"
    "\n"
    "   A widget < a gadget.\n";

TEST(SearchFiles, PostingsWordsAndTextsReadBackAsWritten) {
  const SearchDocument first = SearchDocumentOf(FirstText, "RFC 1: Widgets");
  const SearchDocument second = SearchDocumentOf(SecondText, "Other");
  const std::string firstTerms = EncodeTerms(first), secondTerms = EncodeTerms(second);
  const std::string firstPayload = TextPayload(first);
  const std::string firstText = ContentName('t', firstPayload);
  // Only the first document's text name comes from a real payload. The build hands out no text
  // files, as the file count below shows.
  const std::vector<SearchDoc> docs = {{"rfc1.html", firstText, 2, firstTerms},
                                       {"notes.html", "t-0000000000000002", 0, secondTerms}};
  Written written;
  // std::ref passes the recorder itself, which holds a mutex and so cannot be copied.
  const SearchIndexFacts facts = BuildSearchFiles(docs, 3, std::ref(written));

  // Sections 1..: the text before the first heading and one per heading.
  EXPECT_EQ(facts.Sections, 5u);
  const std::string& manifest = facts.Manifest;
  EXPECT_TRUE(manifest.starts_with("tocsmithSearch(\"manifest\", {\"format\": 3, \"sections\": 5, "));
  EXPECT_NE(manifest.find("\"docs\": [\n[\"rfc1.html\", \"" + firstText +
                          "\", 2],\n[\"notes.html\", "
                          "\"t-0000000000000002\", 0]]});\n"),
            std::string::npos)
      << manifest;
  const std::vector<std::string> words = NamesIn(manifest, "words"), postings = NamesIn(manifest, "postings");
  ASSERT_FALSE(words.empty());
  ASSERT_FALSE(postings.empty());
  EXPECT_TRUE(std::has_single_bit(words.size()));
  EXPECT_TRUE(std::has_single_bit(postings.size()));
  EXPECT_EQ(written.Files.size(), words.size() + postings.size());

  // "widget": document 0 in its title (31) and sections 2, 3; document 1
  // in section 2, which "widget" shares with the heading "Overview".
  const std::string& shardName = postings[Fnv1a32("widget") % postings.size()];
  ASSERT_TRUE(written.Files.contains(shardName));
  const std::string shard = PayloadOf(shardName, written.Files[shardName]);
  std::smatch found;
  ASSERT_TRUE(std::regex_search(shard, found, std::regex(R"re("widget":"((?:[^"\\]|\\.)*)")re")));
  const double average = facts.AverageLength;
  const auto weight = [&](int tf, int length) {
    // This is the BM25 term-frequency part with k1 1.2 and b 0.75, turned into steps of 1.2 down
    // from 31 and clamped to 1..31. For tf 1 in a section of average length, w is 1/2.2, log w /
    // log 1.2 is about -4.33, and the weight is 27.
    const double w = tf / (tf + 1.2 * (0.25 + 0.75 * length / average));
    return std::clamp(static_cast<int>(std::lround(31 + std::log(w) / std::log(1.2))), 1, 31);
  };
  // First: section 1 "Widget Notes" (2 words), section 2 "1. Widgets" +
  // "Widgets and gadgets, widgets again." (2 + 5 words, tf 3 + 2), section
  // 3 "2. Gadgets" + its body (2 + 5, no widget).
  const std::vector<Posting> expected = {
      {0, 0, 31}, {0, 1, weight(1, 2)}, {0, 2, weight(3 + 2, 7)}, {1, 2, weight(1, 2 + 4)}};
  EXPECT_EQ(DecodePostings(FromByteString(found[1].str())), expected);

  // The forms of a word shard name their terms and the sections that hold
  // them; a form that is its own term leaves it empty.
  const auto wordShard = [&](std::string_view form) {
    // A form's word shard is chosen by the hash of its first three characters.
    const std::string& name = words[Fnv1a32(form.substr(0, 3)) % words.size()];
    return PayloadOf(name, written.Files[name]);
  };
  EXPECT_NE(wordShard("widgets").find("widgets\\twidget\\t3"), std::string::npos) << wordShard("widgets");
  EXPECT_NE(wordShard("http/2").find("http/2\\t\\t1"), std::string::npos) << wordShard("http/2");

  // The text file: its sections in order, gzipped, as a byte string.
  ASSERT_TRUE(firstPayload.starts_with('"') && firstPayload.ends_with('"'));
  // Each section opens with \x1E, and its anchor, number, heading and body are separated by \x1F.
  // The text before the first heading has only a body, and the document's title does not appear.
  EXPECT_EQ(Gunzip(FromByteString(std::string_view(firstPayload).substr(1, firstPayload.size() - 2))),
            "\x1E\x1F\x1F\x1FWidget Notes"
            "\x1Esection-1\x1F"
            "1\x1FWidgets\x1FWidgets and gadgets, widgets again."
            "\x1Esection-2\x1F"
            "2\x1FGadgets\x1FOnly gadgets here, see HTTP/2.");
}

TEST(SearchFiles, APostingIsOneByteBelowAGapOfSevenAndItsWeightAScaleOfSteps) {
  struct Case {
    uint32_t Gap;
    uint8_t Weight;
    std::string Bytes;
  };
  const Case cases[] = {
      {0, 31, "\x1F"}, {6, 1, "\xC1"}, {7, 5, std::string("\xE5\x00", 2)}, {8, 5, "\xE5\x01"}, {300, 2, "\xE2\xA5\x02"},
  };
  for (const Case& c : cases) {
    std::string bytes;
    AppendPosting(bytes, c.Gap, c.Weight);
    EXPECT_EQ(bytes, c.Bytes) << c.Gap;
    // The prefix is document 0 with a count of one, so the posting decodes on its own.
    EXPECT_EQ(DecodePostings(std::string("\x00\x01", 2) + bytes), (std::vector<Posting>{{0, c.Gap, c.Weight}}));
  }
  // A word said often in a short section weighs almost as a title; once in
  // a section a thousand times the average, the least; each step 1.2.
  EXPECT_EQ(SectionWeight(1000, 10, 100.0), TitleWeight);
  // Here w is about 1/901.3, roughly 37 steps below 31, and the clamp raises the result to 1.
  EXPECT_EQ(SectionWeight(1, 1000000, 1000.0), 1);
  EXPECT_EQ(SectionWeight(1, 100, 100.0), 31 + std::lround(std::log(1 / 2.2) / std::log(1.2)));
}

TEST(SearchFiles, BuildingTwiceGivesTheSameFiles) {
  const SearchDocument first = SearchDocumentOf(FirstText, "One");
  const std::string terms = EncodeTerms(first);
  const std::vector<SearchDoc> docs = {{"a.html", "t-0000000000000001", 0, terms}};
  Written once, again;
  // Changing the second argument from 1 to 4 changes neither the manifest nor any file.
  EXPECT_EQ(BuildSearchFiles(docs, 1, std::ref(once)).Manifest, BuildSearchFiles(docs, 4, std::ref(again)).Manifest);
  EXPECT_EQ(once.Files, again.Files);
}

TEST(SearchEncoding, JsonStringsMayStandInAScript) {
  struct Case {
    const char* Name;
    std::string Text, Json;
  };
  // '<' is escaped so that "</script>" cannot end a surrounding script element. U+2028 and U+2029
  // are escaped because JavaScript strings once could not hold them raw. Bytes that are not valid
  // UTF-8 become U+FFFD.
  const Case cases[] = {
      {"quotes and backslashes", "a\"b\\c", R"("a\"b\\c")"},
      {"a closing script tag", "</script>", R"("\u003c/script>")"},
      {"line ends and controls", "a\nb\tc\x01", R"("a\nb\tc\u0001")"},
      {"line and paragraph separators", "\xE2\x80\xA8\xE2\x80\xA9", R"("\u2028\u2029")"},
      {"UTF-8 as it is", "caf\xC3\xA9", "\"caf\xC3\xA9\""},
      {"a byte of no UTF-8", "a\xFF", "\"a\xEF\xBF\xBD\""},
  };
  for (const Case& c : cases) {
    std::string json;
    AppendJsonString(json, c.Text);
    EXPECT_EQ(json, c.Json) << c.Name;
  }
  // For a file read as x-user-defined: ASCII only.
  const Case escaped[] = {
      {"a letter past ASCII", "caf\xC3\xA9", R"("caf\u00e9")"},
      {"past the first plane: a surrogate pair", "\xF0\x9D\x84\x9E", R"("\ud834\udd1e")"},
      {"a byte of no UTF-8", "a\xFF", R"("a\ufffd")"},
      {"ASCII as before", "a\"<", R"("a\"\u003c")"},
  };
  for (const Case& c : escaped) {
    std::string json;
    // Past U+FFFF a code point is written as its UTF-16 surrogate pair: U+1D11E minus 0x10000 is
    // 0xD11E, which gives 0xD800 + 0x34 and 0xDC00 + 0x11E.
    AppendJsonString(json, c.Text, NonAscii::Escaped);
    EXPECT_EQ(json, c.Json) << c.Name;
  }
}

TEST(SearchEncoding, VarintsAndByteStrings) {
  for (const uint32_t value : {0u, 1u, 127u, 128u, 300u, 16383u, 16384u, 4294967295u}) {
    std::string bytes;
    // A varint holds seven bits per byte, low bits first, with the high bit set on every byte but
    // the last; 300 gives 0xAC 0x02.
    AppendVarint(bytes, value);
    size_t at = 0;
    EXPECT_EQ(ReadVarint(bytes, at), value);
    EXPECT_EQ(at, bytes.size());
  }
  std::string bytes;
  AppendVarint(bytes, 300);
  EXPECT_EQ(bytes, "\xAC\x02");
  size_t at = 0;
  // A continuation bit with no byte after it reads as no value.
  EXPECT_EQ(ReadVarint("\x80", at), std::nullopt);
  // Every byte value, each one character but the four escaped.
  std::string all;
  for (int c = 0; c < 256; ++c) all += static_cast<char>(c);
  std::string literal;
  AppendByteString(literal, all);
  ASSERT_TRUE(literal.starts_with('"') && literal.ends_with('"'));
  // The length is 256 bytes, plus one backslash each for '"', '\\', LF and CR, plus the two
  // quotes.
  EXPECT_EQ(literal.size(), 256 + 4 + 2);
  EXPECT_EQ(FromByteString(std::string_view(literal).substr(1, literal.size() - 2)), all);
  literal.clear();
  AppendByteString(literal, "a\"b\\c\nd\re");
  EXPECT_EQ(literal, R"("a\"b\\c\nd\re")");
  // The FNV-1a offset basis is the hash of the empty string.
  EXPECT_EQ(Fnv1a32(""), 2166136261u);
  EXPECT_EQ(Fnv1a32("a"), 0xE40C292Cu);
}

}  // namespace
}  // namespace tocsmith::library
