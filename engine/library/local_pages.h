#pragma once

#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

namespace tocsmith::library {

// The RFCs that have a page in the library, and each page's section ids as
// PackSectionIds gives them. A page's ids may be known when it is added, or
// left to be read from its input when first asked for: a build reads each
// input whole only once, to write its page, and reads one ahead only when
// another page needs its ids first. Add and AddUnread are not thread-safe;
// everything else is.
class LocalPages {
 public:
  LocalPages() = default;
  // Every RFC of `pages` (number -> packed section ids), its ids known.
  explicit LocalPages(const std::unordered_map<std::string, std::string>& pages);
  LocalPages(const LocalPages&) = delete;
  LocalPages& operator=(const LocalPages&) = delete;

  // Adds RFC `number` (digits, no leading zeros) with its section ids.
  void Add(const std::string& number, std::string sectionIds);
  // Adds RFC `number`, whose section ids are read from the input at
  // `inputPath` when first asked for.
  void AddUnread(const std::string& number, std::string inputPath);

  // True when RFC `number` has a page in the library.
  bool Contains(std::string_view number) const;

  // The section ids of RFC `number`, which must have a page. Reads its input
  // the first time for one added unread and not settled; an input that
  // cannot be read then gives none.
  const std::string& SectionIds(std::string_view number) const;

  // Gives RFC `number`, added unread, the section ids its page is written
  // with, unless they were read already (then the same text gives the same
  // ids). Does nothing for an RFC added with its ids or not added.
  void Settle(std::string_view number, std::string sectionIds);

 private:
  // The ids of a page added unread are set once, under its flag, and read
  // only after it.
  struct Page {
    std::string InputPath;  // empty: SectionIds is known from the start
    mutable std::string SectionIds;
    mutable std::once_flag Known;
  };
  const Page* Find(std::string_view number) const;

  std::unordered_map<std::string, Page> pages_;
};

}  // namespace tocsmith::library
