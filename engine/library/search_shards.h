#pragma once

// The shards of the search index and its manifest, built whole from every
// document's terms (doc/search-index.md, "Files").

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tocsmith::library {

// Raised when the files' layout changes; the manifest says it as "format".
inline constexpr int SearchFormat = 3;

// One document of the index, in the manifest's order.
struct SearchDoc {
  std::string_view Page;   // "rfc7540.html"
  std::string_view Text;   // its text file, "t-<hash>"
  uint32_t Cited = 0;      // other pages of the library that link to it
  std::string_view Terms;  // as EncodeTerms wrote them; a document whose terms ReadTerms refuses is left out
  bool Trusted = false;    // its terms were just made by EncodeTerms, not read from a file: not checked again
};

// What BuildSearchFiles made, besides the shards it handed out.
struct SearchIndexFacts {
  std::string Manifest;                                  // the text of search/manifest.js
  std::vector<std::string> Names;                        // the shards' names, words then postings
  size_t WordShards = 0, PostingShards = 0;              // M and N
  uint64_t Sections = 0;                                 // S
  double AverageLength = 0;                              // L
  uint64_t Postings = 0;                                 // sections holding a term, all terms
  size_t LargestWordShard = 0, LargestPostingShard = 0;  // bytes of the file
  size_t CommonestTermBytes = 0;                         // the bytes of the longest posting list
};

// Builds every word shard and posting shard of `docs`, `jobs` at a time,
// handing each file to `write` (name "w-<hash>" or "p-<hash>", and the
// file's whole text) from any of the threads, and gives the manifest, which
// also names each document's text file. M and N are chosen from the sizes
// so that a shard holds some tens of KB. What `write` throws ends the build
// and is thrown again. Thread-safe.
SearchIndexFacts BuildSearchFiles(const std::vector<SearchDoc>& docs, unsigned jobs,
                                  const std::function<void(const std::string& name, const std::string& text)>& write);

// The code of a title's weight, the highest: weight 1.
inline constexpr uint8_t TitleWeight = 31;

// The weight of a section in a term's postings as its code (1..31): its
// BM25F term weight for `tf` in a section of `length` words, the average
// being `averageLength`, on a scale of steps of 1.2. Pure.
uint8_t SectionWeight(uint32_t tf, uint32_t length, double averageLength) noexcept;

// Appends a section's posting: its gap from the one before and its
// weight's code, in one byte when the gap is below 7. Pure.
void AppendPosting(std::string& bytes, uint32_t gap, uint8_t weight);

}  // namespace tocsmith::library
