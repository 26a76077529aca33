#pragma once

#include <atomic>
#include <string>
#include <string_view>
#include <unordered_map>

namespace tocsmith::library {

// The RFCs that have a page in the library, and each page's section ids as
// PackSectionIds gives them. A page's ids are known when it is added, or
// left pending until the outline its page is written from gives them
// (Settle), or its input turns out not to give a page (Withdraw): each
// page's ids come by that one route, whatever the order in which the pages
// are written. Add and AddPending are not thread-safe; everything else is.
class LocalPages {
 public:
  LocalPages() = default;
  // Every RFC of `pages` (number -> packed section ids), its ids known.
  explicit LocalPages(const std::unordered_map<std::string, std::string>& pages);
  LocalPages(const LocalPages&) = delete;
  LocalPages& operator=(const LocalPages&) = delete;

  // Adds RFC `number` (digits, no leading zeros) with its section ids.
  void Add(const std::string& number, std::string sectionIds);
  // Adds RFC `number`, whose page and ids are not known yet.
  void AddPending(const std::string& number);

  // True while RFC `number`, added pending, is neither settled nor
  // withdrawn: whether it has a page, and its ids, are not known yet.
  bool IsPending(std::string_view number) const;

  // True when RFC `number` has a page in the library (a pending one counts).
  bool Contains(std::string_view number) const;

  // The section ids of RFC `number`; none for an RFC without a page or one
  // still pending.
  const std::string& SectionIds(std::string_view number) const;

  // What Contains, IsPending and SectionIds tell of RFC `number`, found in
  // one look; the ids stay valid as long as the pages.
  struct Found {
    bool Local = false;    // Contains
    bool Pending = false;  // IsPending
    const std::string* SectionIds = nullptr;  // SectionIds; null when none
  };
  Found Look(std::string_view number) const;

  // Gives pending RFC `number` its section ids. Does nothing for an RFC
  // that is not pending.
  void Settle(std::string_view number, std::string sectionIds);
  // Pending RFC `number` has no page after all. Does nothing for an RFC that
  // is not pending.
  void Withdraw(std::string_view number);

 private:
  enum Standing : int { Present, Pending, Absent };
  // A pending page's ids are written once, before its standing leaves
  // Pending, and read only after.
  struct Page {
    std::string SectionIds;
    std::atomic<int> State{Present};
  };
  Page* Find(std::string_view number) const;
  int StateOf(std::string_view number) const;

  mutable std::unordered_map<std::string, Page> pages_;
};

}  // namespace tocsmith::library
