#pragma once

#include <string>
#include <string_view>

namespace tocsmith::linked {

// Where a link to another RFC goes. Implementations are read by one
// conversion at a time, or by several when they are immutable.
class RfcTargets {
 public:
  virtual ~RfcTargets() = default;
  // The address of RFC `number` (digits, no leading zeros).
  virtual std::string Page(std::string_view number) const = 0;
  // The address of section or appendix `key` ("3.2", "B.1") of RFC `number`.
  virtual std::string Section(std::string_view number, std::string_view key) const = 0;
  // True when RFC `number` has a page of its own beside this one, as in a
  // library: a URL of that RFC's page on the web goes to it too.
  virtual bool IsLocal(std::string_view number) const = 0;
};

// Every RFC at the address a template gives, "{n}" standing for its number;
// a section at that page's "#section-3.2" or "#appendix-B.1", the ids the RFC
// Editor's pages use.
class TemplateRfcTargets final : public RfcTargets {
 public:
  explicit TemplateRfcTargets(std::string_view urlTemplate) : urlTemplate_(urlTemplate) {}
  std::string Page(std::string_view number) const override;
  std::string Section(std::string_view number, std::string_view key) const override;
  bool IsLocal(std::string_view /*number*/) const override { return false; }

 private:
  std::string urlTemplate_;
};

// The address of RFC `number` from a template holding "{n}".
std::string RfcUrl(std::string_view urlTemplate, std::string_view number);

}  // namespace tocsmith::linked
