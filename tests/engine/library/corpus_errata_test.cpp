#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "library/errata.h"
#include "library/errata_section.h"
#include "library/input_outline.h"

namespace tocsmith::library {
namespace {

// The RFC Editor's whole errata list reads without a problem: every record
// it has is in the catalogue, with one of the four statuses.
TEST(CorpusErrata, ReadWhole) {
  std::ifstream in(TOCSMITH_ERRATA, std::ios::binary);
  if (!in) GTEST_SKIP() << "no errata file";
  const std::string json{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  size_t records = 0;
  for (size_t at = json.find("\"errata_id\""); at != std::string::npos; at = json.find("\"errata_id\"", at + 1)) {
    ++records;
  }
  const Errata errata = ParseErrata(json, TOCSMITH_ERRATA);
  EXPECT_EQ(errata.Problems(), std::vector<std::string>{});
  EXPECT_EQ(errata.Count(), records);
  for (const std::string& number : errata.RfcNumbers()) {
    for (const Erratum& erratum : errata.Of(number)) {
      EXPECT_NE(erratum.Status, ErrataStatus::Other) << erratum.Id << ": " << erratum.StatusText;
      EXPECT_FALSE(erratum.Truncated) << erratum.Id;
    }
  }
}

// Of the errata of the RFCs in the corpus whose section text gives a key,
// nearly all find their heading in the outline the library reads; those that
// do not name a heading the outline does not take for one (RFC 2119's
// "1. MUST") or none at all.
TEST(CorpusErrata, FindTheirHeadings) {
  const std::filesystem::path corpus = TOCSMITH_CORPUS;
  if (!std::filesystem::exists(TOCSMITH_ERRATA) || !std::filesystem::is_directory(corpus)) {
    GTEST_SKIP() << "no errata file or no RFC folder";
  }
  const Errata errata = ReadErrata(TOCSMITH_ERRATA);
  size_t keyed = 0, found = 0;
  for (const auto& file : std::filesystem::directory_iterator(corpus)) {
    const std::string name = file.path().filename().string();
    if (!name.starts_with("rfc") || !name.ends_with(".txt")) continue;
    const auto list = errata.Of(name.substr(3, name.size() - 7));
    if (list.empty()) continue;
    const linked::Outline outline = ReadOutline(file.path().string(), OutlinePart::Whole);
    for (const Erratum& erratum : list) {
      if (ReadErratumSection(erratum.Section).Key.empty()) continue;
      ++keyed;
      if (FindErratumHeading(erratum.Section, outline.Headings) != nullptr) ++found;
    }
  }
  if (keyed == 0) GTEST_SKIP() << "no errata of the corpus' RFCs";
  EXPECT_GE(found * 100, keyed * 95) << found << " of " << keyed;
}

}  // namespace
}  // namespace tocsmith::library
