#pragma once

// What the header block at the top of an RFC says: its lines, the RFC's
// number, and the title centred below it.

#include <cstdint>
#include <string>
#include <string_view>

namespace tocsmith::linked {

struct Outline;

// The RFC number a header line gives, without leading zeros: "Request for
// Comments: 2119", "RFC:  791", "RFC 768", "RFC #  822"; empty for any
// other line.
std::string HeaderLineRfcNumber(std::string_view line);

// Finds the header block, the RFC's number and the title below the header
// in the first page's lines. Not thread-safe.
class TitleBlock {
 public:
  // Reads line `index` (from 0) into the outline's header lines, header
  // end, RFC number and title.
  void FindTitle(uint64_t index, std::string_view line, bool blank, Outline& outline);
  // True once no later line changes the header block or the title.
  bool Done() const noexcept { return titleState_ == TitleState::Done; }

 private:
  // CentredLine: a title's line, if the next line is blank or a title's.
  enum class TitleState { Header, AfterHeader, CentredLine, Title, Done } titleState_ = TitleState::Header;
  bool headerStarted_ = false;
};

}  // namespace tocsmith::linked
