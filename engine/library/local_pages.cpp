/*
 * Tracks which RFCs have a library page, and each page's packed section ids, for readers on
 * several threads. Add and AddPending fill the map before it is shared; after that, nothing
 * inserts into it. Settle and Withdraw move a page out of Pending with a release store after
 * writing its ids, and readers load the state with acquire before they touch the ids.
 */
#include "library/local_pages.h"

namespace tocsmith::library {

LocalPages::LocalPages(const std::unordered_map<std::string, std::string>& pages) {
  for (const auto& [number, sectionIds] : pages) Add(number, sectionIds);
}

void LocalPages::Add(const std::string& number, std::string sectionIds) {
  // operator[] creates the entry or reuses an existing one, so adding a number twice keeps only
  // the last ids and state.
  Page& page = pages_[number];
  page.SectionIds = std::move(sectionIds);
  // Relaxed is enough here, because Add runs before the pages are shared.
  page.State.store(Present, std::memory_order_relaxed);
}

void LocalPages::AddPending(const std::string& number) {
  Page& page = pages_[number];
  page.SectionIds.clear();
  page.State.store(Pending, std::memory_order_relaxed);
}

LocalPages::Page* LocalPages::Find(std::string_view number) const {
  // find never inserts, so concurrent lookups do not change the map.
  const auto page = pages_.find(std::string(number));
  return page == pages_.end() ? nullptr : &page->second;
}

int LocalPages::StateOf(std::string_view number) const {
  const Page* page = Find(number);
  // An unknown number reads as Absent.
  return page == nullptr ? Absent : page->State.load(std::memory_order_acquire);
}

bool LocalPages::IsPending(std::string_view number) const { return StateOf(number) == Pending; }

bool LocalPages::Contains(std::string_view number) const { return StateOf(number) != Absent; }

const std::string& LocalPages::SectionIds(std::string_view number) const {
  static const std::string None;
  const Page* page = Find(number);
  // A pending or withdrawn page returns the shared empty string, never its unfinished ids.
  if (page == nullptr || page->State.load(std::memory_order_acquire) != Present) return None;
  return page->SectionIds;
}

LocalPages::Found LocalPages::Look(std::string_view number) const {
  const Page* page = Find(number);
  if (page == nullptr) return {};
  const int state = page->State.load(std::memory_order_acquire);
  // Ids are handed out only in Present state; the acquire load above makes ids written by Settle
  // visible.
  return {.Local = state != Absent, .Pending = state == Pending,
          .SectionIds = state == Present ? &page->SectionIds : nullptr};
}

void LocalPages::Settle(std::string_view number, std::string sectionIds) {
  Page* page = Find(number);
  // Only a pending page changes, so a second Settle or a Settle after Withdraw does nothing.
  if (page == nullptr || page->State.load(std::memory_order_relaxed) != Pending) return;
  page->SectionIds = std::move(sectionIds);
  // The release store publishes the ids written just before it to readers' acquire loads.
  page->State.store(Present, std::memory_order_release);
}

void LocalPages::Withdraw(std::string_view number) {
  Page* page = Find(number);
  if (page == nullptr || page->State.load(std::memory_order_relaxed) != Pending) return;
  // The page becomes Absent, and Contains and Look now report it as not local.
  page->State.store(Absent, std::memory_order_release);
}

}  // namespace tocsmith::library
