/*
 * Reads the header of each rfcN.txt file in a corpus folder and compares it with the RFC Editor's
 * index loaded into a catalogue. The test is skipped when either input is missing. Each file is
 * split into lines, fed to an OutlineBuilder, and the finished outline is passed to ReadHeader.
 * The header's number must match the file name, while its dates and its obsoletions are only
 * tallied against the index and must reach percentage thresholds.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "library/catalogue.h"
#include "library/index_file.h"
#include "library/rfc_header.h"
#include "linked/outline.h"

namespace tocsmith::library {
namespace {

// Reads the raw bytes; a file that cannot be opened gives an empty string.
std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

RfcEntry HeaderOfFile(const std::filesystem::path& path) {
  const std::string text = ReadFile(path);
  linked::OutlineBuilder builder;
  // Splits on LF and drops one trailing CR, so CR LF and LF files give the same lines. A final LF
  // adds no empty last line, because from then passes the size and the loop stops.
  for (size_t from = 0; from < text.size();) {
    const size_t end = std::min(text.find('\n', from), text.size());
    std::string_view line(text.data() + from, end - from);
    if (line.ends_with('\r')) line.remove_suffix(1);
    builder.Add(line);
    from = end + 1;
  }
  return ReadHeader(builder.Finish());
}

// The headers of real RFCs against the RFC Editor's index: the number is the
// file's, a date the header gives is the index's, and the RFCs a header says
// it obsoletes are, nearly all, those the index says it obsoletes.
TEST(CorpusHeaders, AgreeWithTheIndex) {
  const std::filesystem::path corpus = TOCSMITH_CORPUS;
  std::ifstream in(TOCSMITH_RFC_INDEX, std::ios::binary);
  if (!in || !std::filesystem::is_directory(corpus)) GTEST_SKIP() << "no index file or no RFC folder";
  // The index entries are moved into a catalogue that has no headers, so Find answers only for
  // numbers the index has.
  IndexFile index = ParseIndexFile(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
  const Catalogue catalogue = Catalogue::BuildFromIndex(std::move(index.Entries), {});

  size_t compared = 0, dated = 0, stated = 0, agreed = 0;
  for (const auto& file : std::filesystem::directory_iterator(corpus)) {
    const std::string name = file.path().filename().string();
    if (!name.starts_with("rfc") || !name.ends_with(".txt")) continue;
    SCOPED_TRACE(name);
    const RfcEntry header = HeaderOfFile(file.path());
    // For example, the file rfc2616.txt must give the header number 2616.
    EXPECT_EQ("rfc" + header.Number + ".txt", name);
    const RfcEntry* indexed = catalogue.Find(header.Number);
    if (!indexed) continue;  // newer than the index
    ++compared;
    // A header without a date still counts as compared, but not as dated.
    if (!header.Date.empty()) {
      ++dated;
      EXPECT_EQ(header.Date, indexed->Date);
    }
    for (const std::string& number : header.Obsoletes) {
      ++stated;
      const auto& obsoletes = indexed->Obsoletes;
      // A disagreement is tallied rather than failed; the threshold below allows a few.
      agreed += std::find(obsoletes.begin(), obsoletes.end(), number) != obsoletes.end() ? 1 : 0;
    }
  }
  EXPECT_GT(compared, 0u);
  // At least 80% of compared headers must be dated and at least 90% of stated obsoletions must
  // agree; with 50 compared, 40 must be dated. Multiplying both sides avoids integer division, and
  // a zero count passes.
  EXPECT_GE(dated * 10, compared * 8) << dated << " of " << compared << " headers dated";
  EXPECT_GE(agreed * 10, stated * 9) << agreed << " of " << stated << " stated obsoletions agree";
  // Prints the tallies so that each run shows how close the corpus is to the thresholds.
  std::printf("%zu headers compared, %zu dated, %zu of %zu obsoletions as the index has them\n", compared, dated,
              agreed, stated);
}

}  // namespace
}  // namespace tocsmith::library
