/*
 * Builds the benchmark input deterministically: a fixed-seed xorshift generator picks words,
 * titles and prose lines, and MakeRfcText adds numbered sections until a byte estimate reaches the
 * request. It then puts a title page and a table of contents before them, with each entry's page
 * number worked out from the line its heading has in the body. Paginate cuts the combined lines
 * into pages of at most 48 body lines and frames each page with a header, a footer and a form
 * feed. Every generator starts from the same state, so the same size gives the same text.
 */
#include "rfc_text.h"

#include <array>
#include <cstdint>
#include <iterator>
#include <string_view>
#include <utility>

namespace tocsmith::bench {
namespace {

// The page layout is 48 body lines plus 8 framing lines, 56 in all, and the static_assert in
// Paginate keeps these in step. PageOverheadBytes is used only by the size estimate.
constexpr size_t LinesPerPage = 56;
constexpr size_t BodyLinesPerPage = 48;  // the rest: header, footer, blank lines, form feed
constexpr size_t PageOverheadBytes = 170;
constexpr std::string_view Date = "June 2024";

constexpr std::array<std::string_view, 48> Words = {
    "the",      "protocol", "message",  "server",    "client",  "request", "response", "header",
    "field",    "value",    "must",     "should",    "may",     "not",     "be",       "sent",
    "received", "by",       "an",       "a",         "of",      "to",      "in",       "and",
    "with",     "each",     "session",  "transport", "address", "route",   "proxy",    "user",
    "agent",    "dialog",   "state",    "timer",     "method",  "body",    "length",   "type",
    "security", "option",   "registry", "error",     "retry",   "stream",  "token",    "digest",
};

// The odd bits of RFC prose that matter to a converter: bracketed references
// (taken for page markers), characters to escape, numbers.
constexpr std::array<std::string_view, 8> Asides = {
    "[RFC 2616]", "<CRLF>", "AT&T", "(see Section 4.2)", "\"quoted\"", "[RFC3261]", "a > b", "1024 octets",
};

// An xorshift generator with shifts 13, 7 and 17. Each Random starts from the same state, so every
// MakeRfcText call replays the same sequence.
class Random {
 public:
  uint64_t Next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 7;
    state_ ^= state_ << 17;
    return state_;
  }
  // The bound must be nonzero, and each caller passes a positive constant or the size of a
  // non-empty array. The modulo keeps the result in 0..bound-1.
  size_t Below(size_t bound) { return static_cast<size_t>(Next() % bound); }

 private:
  uint64_t state_ = 0x9E3779B97F4A7C15ULL;
};

std::string Capitalized(std::string_view word) {
  std::string text(word);
  // Only an ASCII lowercase first letter is raised, and an empty word stays empty.
  if (!text.empty() && text[0] >= 'a' && text[0] <= 'z') text[0] = static_cast<char>(text[0] - 'a' + 'A');
  return text;
}

std::string Title(Random& random) {
  std::string title = Capitalized(Words[random.Below(Words.size())]);
  // Two to four capitalized words in all.
  const size_t more = 1 + random.Below(3);
  for (size_t i = 0; i < more; ++i) title.append(" ").append(Capitalized(Words[random.Below(Words.size())]));
  return title;
}

std::string ProseLine(Random& random) {
  std::string line = "   ";
  // Words are added until the line reaches a target of 56 to 71 characters, so it can overrun the
  // target by one word. On average one word in 24 is an aside instead of a plain word. The
  // trailing space is then replaced by a full stop one time in four, and by a comma otherwise.
  const size_t width = 56 + random.Below(16);
  while (line.size() < width) {
    if (random.Below(24) == 0) {
      line.append(Asides[random.Below(Asides.size())]);
    } else {
      line.append(Words[random.Below(Words.size())]);
    }
    line.push_back(' ');
  }
  line.back() = random.Below(4) == 0 ? '.' : ',';
  return line;
}

std::string Padded(std::string left, std::string_view middle, std::string_view right) {
  const size_t width = 72;
  // Centres middle in what is left of 72 columns, with the odd column going to the right. For
  // example, 'Author, et al.' (14), 'Standards Track' (15) and '[Page 3]' (8) leave 35: 17 spaces,
  // then 18. When the parts already fill 72 columns, they are joined with one space on each side.
  const size_t gap = width > left.size() + middle.size() + right.size()
                         ? width - left.size() - middle.size() - right.size()
                         : 2;
  left.append(gap / 2, ' ').append(middle).append(gap - gap / 2, ' ').append(right);
  return left;
}

std::string TocLine(const std::string& number, const std::string& title, size_t page) {
  std::string line = "   " + number + "  " + title + " ";
  const std::string pageText = std::to_string(page);
  while (line.size() + pageText.size() < 70) line.push_back('.');
  return line + " " + pageText;
}

// Lays the content lines out in pages and appends them with CR LF.
void Paginate(const std::vector<std::string>& content, std::string& out) {
  size_t page = 1;
  size_t next = 0;
  while (next < content.size()) {
    // Every page after the first opens with a header line and two blank lines. The first page
    // holds the title and has no header.
    if (page > 1) {
      out.append(Padded("RFC 9999", "Made-up Protocol Specification", Date)).append("\r\n\r\n\r\n");
    }
    for (size_t row = 0; row < BodyLinesPerPage && next < content.size(); ++row) {
      out.append(content[next++]).append("\r\n");
    }
    out.append("\r\n\r\n\r\n");
    out.append(Padded("Author, et al.", "Standards Track", "[Page " + std::to_string(page) + "]")).append("\r\n");
    // The form feed line follows only pages that have more to come, so the text ends with the last
    // footer.
    if (next < content.size()) out.append("\f\r\n");
    ++page;
  }
  static_assert(LinesPerPage == BodyLinesPerPage + 8);
}

}  // namespace

RfcText MakeRfcText(size_t bytes) {
  Random random;
  std::vector<std::string> body;
  struct Section {
    std::string Number;
    std::string Title;
    size_t Line;  // of its heading in `body`
  };
  std::vector<Section> sections;
  size_t bodyBytes = 0;
  // Guesses the final size: the body bytes with their CR LF, about 72 bytes per TOC line, and
  // PageOverheadBytes for each full page of body and TOC lines.
  const auto estimate = [&] {
    return bodyBytes + sections.size() * 72 + (body.size() + sections.size()) / BodyLinesPerPage * PageOverheadBytes;
  };
  const auto add = [&](std::string line) {
    bodyBytes += line.size() + 2;
    body.push_back(std::move(line));
  };
  // Sub 0 is the top-level heading itself ('4.'), and subs 1 to 5 are its subsections ('4.1.').
  // Both loops stop once the estimate reaches the request, so any positive size gets at least one
  // section.
  for (size_t top = 1; estimate() < bytes; ++top) {
    const size_t subsections = random.Below(6);
    for (size_t sub = 0; sub <= subsections && estimate() < bytes; ++sub) {
      std::string number = std::to_string(top) + ".";
      if (sub > 0) number += std::to_string(sub) + ".";
      std::string title = Title(random);
      sections.push_back({number, title, body.size()});
      // Three headings in four have one space after the number; the rest
      // have two, as many RFCs do.
      add(number + (random.Below(4) == 0 ? "  " : " ") + title);
      add("");
      const size_t paragraphs = 1 + random.Below(4);
      for (size_t p = 0; p < paragraphs; ++p) {
        const size_t lines = 2 + random.Below(7);
        for (size_t l = 0; l < lines; ++l) add(ProseLine(random));
        // One paragraph in 20 gets an extra line that ends in a made-up year from 1980 to 2019.
        if (random.Below(20) == 0) add("   as published in " + std::to_string(1980 + random.Below(40)));
        add("");
      }
    }
  }

  RfcText result;
  std::vector<std::string> content = {
      Padded("Network Working Group", "", "A. Author"),
      Padded("Request for Comments: 9999", "", "Example Org"),
      Padded("Category: Standards Track", "", Date),
      "",
      "                 Made-up Protocol Specification",
      "",
      "Status of This Memo",
      "",
      "   This document is made up for measuring a converter & its output.",
      "",
      "Table of Contents",
      "",
  };
  const size_t tocPages = sections.size() / BodyLinesPerPage + 1;
  for (const Section& section : sections) {
    result.Toc.push_back(TocLine(section.Number, section.Title, tocPages + section.Line / BodyLinesPerPage + 1));
    content.push_back(result.Toc.back());
  }
  content.emplace_back();
  content.insert(content.end(), std::make_move_iterator(body.begin()), std::make_move_iterator(body.end()));
  // Reserves an eighth more than the request, as room for text that runs past it.
  result.Text.reserve(bytes + bytes / 8);
  Paginate(content, result.Text);
  return result;
}

}  // namespace tocsmith::bench
