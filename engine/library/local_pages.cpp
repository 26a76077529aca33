#include "library/local_pages.h"

#include "common/engine_error.h"
#include "library/input_outline.h"
#include "library/library_targets.h"

namespace tocsmith::library {

LocalPages::LocalPages(const std::unordered_map<std::string, std::string>& pages) {
  for (const auto& [number, sectionIds] : pages) Add(number, sectionIds);
}

void LocalPages::Add(const std::string& number, std::string sectionIds) {
  pages_[number].SectionIds = std::move(sectionIds);
}

void LocalPages::AddUnread(const std::string& number, std::string inputPath) {
  pages_[number].InputPath = std::move(inputPath);
}

const LocalPages::Page* LocalPages::Find(std::string_view number) const {
  const auto page = pages_.find(std::string(number));
  return page == pages_.end() ? nullptr : &page->second;
}

bool LocalPages::Contains(std::string_view number) const { return Find(number) != nullptr; }

const std::string& LocalPages::SectionIds(std::string_view number) const {
  const Page& page = *Find(number);
  if (!page.InputPath.empty()) {
    std::call_once(page.Known, [&page] {
      try {
        page.SectionIds = PackSectionIds(ReadOutline(page.InputPath, OutlinePart::Whole).SectionIds);
      } catch (const EngineError&) {
        // Links to its sections go to the page alone.
      }
    });
  }
  return page.SectionIds;
}

void LocalPages::Settle(std::string_view number, std::string sectionIds) {
  const Page* page = Find(number);
  if (page == nullptr || page->InputPath.empty()) return;
  std::call_once(page->Known, [&] { page->SectionIds = std::move(sectionIds); });
}

}  // namespace tocsmith::library
