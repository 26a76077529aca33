/*
 * Checks the HTML that StatusBlock writes for an RFC from a catalogue. This covers the obsolete
 * notice, the fields, and links: local pages for RFCs the library holds, a URL template for the
 * rest. The catalogues come either from the fixture index or from entries read from headers. The
 * last test puts a block into a linked page through a PageDecoration and checks that the block and
 * its style rules are the only change to the page.
 */
#include "library/status_block.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "library/index_file.h"
#include "library/library_targets.h"
#include "linked/linked_job.h"
#include "test_support.h"

namespace tocsmith::library {
namespace {

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The catalogue of the fixture index: 9999 updates 2119 and is obsoleted by
// 10000 and 10001.
Catalogue FixtureCatalogue() {
  IndexFile index = ParseIndexFile(ReadFile(TOCSMITH_FIXTURES "/library/rfc-index.txt"));
  // A problem in the fixture index is reported here rather than as a puzzling difference in the
  // blocks.
  EXPECT_EQ(index.Problems, std::vector<std::string>{});
  return Catalogue::BuildFromIndex(std::move(index.Entries), {});
}

size_t Find(const std::string& html, std::string_view text) {
  const size_t at = html.find(text);
  // Records a failure showing the whole HTML but goes on, returning npos.
  EXPECT_NE(at, std::string::npos) << "missing: " << text << "\nin:\n" << html;
  return at;
}

TEST(StatusBlock, AnObsoletedRfcSaysSoFirstAndNamesAbsentSuccessors) {
  const Catalogue catalogue = FixtureCatalogue();
  // 10000 is in the library, 10001 is not.
  const LocalPages pages({{"9999", ""}, {"10000", ""}});
  const LibraryTargets targets(pages, "https://example.org/{n}");
  const std::string html = StatusBlock(*catalogue.Find("9999"), catalogue, targets);

  // A successor held in the library links to its local page, with its title as the link's title.
  const size_t notice = Find(html, "<p class=\"rfc-obsolete\"><strong>Obsolete:</strong> replaced by "
                                   "<a href=\"rfc10000.html\" title=\"The Sample Protocol, Version 2: A Much Longer");
  Find(html, "<a href=\"https://example.org/10001\" title=\"Sample Protocol Extensions\">RFC 10001</a></p>");
  const size_t fields = Find(html, "<dl>");
  // The obsolete notice comes before the field list.
  EXPECT_LT(notice, fields);
  // The title's "&", "<" and ">" are written as entities.
  Find(html, "<dt>Title</dt><dd>The Sample Protocol &amp; Its &lt;Messages&gt;</dd>");
  Find(html, "<dt>Date</dt><dd>March 2024</dd>");
  Find(html, "<dt>Status</dt><dd>INFORMATIONAL</dd>");
  Find(html, "<dt>Updates</dt><dd><a href=\"https://example.org/2119\" title=\"Key words for use in RFCs to "
             "Indicate Requirement Levels\">RFC 2119</a></dd>");
  Find(html, "<dt>Obsoleted by</dt><dd><a href=\"rfc10000.html\"");
  Find(html, "<a href=\"index.html\">");
  // A catalogue built from the index carries no headers note, and 9999 obsoletes nothing, so
  // neither word appears.
  EXPECT_EQ(html.find("headers"), std::string::npos);
  EXPECT_EQ(html.find("Obsoletes"), std::string::npos);

  const std::string successor = StatusBlock(*catalogue.Find("10000"), catalogue, targets);
  // 10000 is the successor and not obsolete; its Obsoletes field links back to 9999's local page.
  EXPECT_EQ(successor.find("rfc-obsolete"), std::string::npos);
  Find(successor, "<dt>Obsoletes</dt><dd><a href=\"rfc9999.html\" title=\"The Sample Protocol &amp; Its "
                  "&lt;Messages&gt;\">RFC 9999</a></dd>");
  Find(StatusBlock(*catalogue.Find("2119"), catalogue, targets), "<dt>Also</dt><dd>BCP 14</dd>");
}

TEST(StatusBlock, SaysWhenItWasReadFromTheHeaders) {
  RfcEntry old;
  old.Number = "1";
  old.Obsoletes = {"IEN115"};
  RfcEntry successor;
  successor.Number = "2";
  successor.Obsoletes = {"1"};
  // Only the successor names the old RFC, yet the block for 1 below shows it as replaced by 2.
  const Catalogue catalogue = Catalogue::BuildFromHeaders({old, successor});
  const linked::TemplateRfcTargets targets("r{n}");
  // The targets fill "r{n}" with the number, so RFC 2 links to "r2".
  const std::string html = StatusBlock(*catalogue.Find("1"), catalogue, targets);
  Find(html, "Status read from the RFC headers");
  Find(html, "replaced by <a href=\"r2\">RFC 2</a></p>");
  // IEN115 is not an RFC number and is shown as text without a link.
  Find(html, "<dt>Obsoletes</dt><dd>IEN115</dd>");
  // These entries have no titles, so no Title field is written.
  EXPECT_EQ(html.find("<dt>Title</dt>"), std::string::npos);
}

// A status block above the text, links through `targets`.
struct Block final : linked::PageDecoration {
  // Links refers to the targets, which must outlive the decoration.
  Block(const linked::RfcTargets& targets, std::string html) : Links(targets), Html(std::move(html)) {}
  const linked::RfcTargets& Targets() const override { return Links; }
  std::string StatusBlock() const override { return Html; }
  std::string StatusBlockStyle() const override { return std::string(StatusBlockStyleSheet()); }
  std::string Generator() const override { return {}; }
  const linked::RfcTargets& Links;
  std::string Html;
};

// The block goes between the jump bar and <main>, its rules into the page's
// style sheet; the rest of the page is what it is without a block.
TEST(StatusBlock, LinkedPageCarriesItAboveTheText) {
  testing::TempDir dir;
  const Catalogue catalogue = FixtureCatalogue();
  LocalPages pages;
  pages.Add("9999", "");
  const LibraryTargets targets(pages, "https://example.org/{n}");
  linked::LinkedSettings settings;
  settings.InputPath = TOCSMITH_FIXTURES "/linked_sample.txt";
  settings.OutputPath = dir.File("plain.html");
  // The same input is first converted with no decoration, as the page to compare with.
  ASSERT_EQ(linked::LinkedJob(settings, nullptr, nullptr).Convert(), ConversionOutcome::Done);
  settings.OutputPath = dir.File("block.html");
  // The text's links as a plain page's: only the block differs.
  const linked::TemplateRfcTargets remote(linked::DefaultRfcUrl);
  Block decoration(remote, StatusBlock(*catalogue.Find("9999"), catalogue, targets));
  settings.Decoration = &decoration;
  ASSERT_EQ(linked::LinkedJob(settings, nullptr, nullptr).Convert(), ConversionOutcome::Done);

  const std::string plain = ReadFile(dir.File("plain.html"));
  std::string page = ReadFile(dir.File("block.html"));
  // The block must lie after the jump bar's </nav> and end right at <main>.
  const size_t block = Find(page, decoration.Html);
  EXPECT_LT(Find(page, "</nav>"), block);
  EXPECT_EQ(page.find("<main>"), block + decoration.Html.size());
  // With the block removed, its style rules must end right at </style>. With those removed too,
  // the page must be the plain page byte for byte.
  page.erase(block, decoration.Html.size());
  const size_t rules = Find(page, StatusBlockStyleSheet());
  EXPECT_EQ(page.find("</style>"), rules + StatusBlockStyleSheet().size());
  page.erase(rules, StatusBlockStyleSheet().size());
  EXPECT_EQ(page, plain);
}

}  // namespace
}  // namespace tocsmith::library
