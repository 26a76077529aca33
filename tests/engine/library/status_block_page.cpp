// Writes a linked page with a library status block for the tests that look
// at it whole: the fixture RFC 9999, obsoleted by one RFC of the library and
// one that is absent, as the fixture index says.
// usage: status_block_page FIXTURE_FOLDER OUTPUT.html
#include <cstdio>
#include <fstream>
#include <iterator>

#include "library/index_file.h"
#include "library/library_targets.h"
#include "library/status_block.h"
#include "linked/linked_job.h"

// A status block above the text, links through `targets`.
struct Block final : tocsmith::linked::PageDecoration {
  Block(const tocsmith::linked::RfcTargets& targets, std::string html) : Links(targets), Html(std::move(html)) {}
  const tocsmith::linked::RfcTargets& Targets() const override { return Links; }
  std::string StatusBlock() const override { return Html; }
  std::string StatusBlockStyle() const override { return std::string(tocsmith::library::StatusBlockStyleSheet()); }
  std::string Generator() const override { return {}; }
  const tocsmith::linked::RfcTargets& Links;
  std::string Html;
};

int main(int argc, char** argv) {
  using namespace tocsmith;
  if (argc != 3) {
    std::fprintf(stderr, "usage: status_block_page FIXTURE_FOLDER OUTPUT.html\n");
    return 2;
  }
  const std::string fixtures = argv[1];
  std::ifstream in(fixtures + "/library/rfc-index.txt", std::ios::binary);
  library::IndexFile index =
      library::ParseIndexFile(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
  const library::Catalogue catalogue = library::Catalogue::BuildFromIndex(std::move(index.Entries), {});
  const library::LocalPages pages({{"9999", ""}, {"10000", ""}});
  const library::LibraryTargets targets(pages, linked::DefaultRfcUrl);
  const library::RfcEntry* entry = catalogue.Find("9999");
  if (!entry) {
    std::fprintf(stderr, "the fixture index has no RFC 9999\n");
    return 1;
  }
  linked::LinkedSettings settings;
  settings.InputPath = fixtures + "/linked_sample.txt";
  settings.OutputPath = argv[2];
  Block block(targets, library::StatusBlock(*entry, catalogue, targets));
  settings.Decoration = &block;
  return linked::LinkedJob(settings, nullptr, nullptr).Convert() == ConversionOutcome::Done ? 0 : 1;
}
