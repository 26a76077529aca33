#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "library/errata.h"
#include "linked/outline.h"

namespace tocsmith::library {

// How many of an RFC's errata stand at each status.
struct ErrataCounts {
  size_t Verified = 0;
  size_t Held = 0;  // held for document update
  size_t Reported = 0;
  size_t Rejected = 0;
  size_t Other = 0;  // a status the RFC Editor's list did not use so far
};

// Counts `errata` by status. Pure.
ErrataCounts CountErrata(std::span<const Erratum> errata);

// The errata of one page and, by erratum, the heading its section names
// (null: "GLOBAL", empty, unreadable, or no such heading on the page).
struct PlacedErrata {
  std::span<const Erratum> Errata;
  std::vector<const linked::Heading*> Headings;
};

// Finds each erratum's heading among `headings` (the page's, in order) with
// FindErratumHeading. The result points into `errata` and `headings`, which
// must outlive it. Pure.
PlacedErrata PlaceErrata(std::span<const Erratum> errata, std::span<const linked::Heading> headings);

// Whether the erratum gets a mark at its heading: it has one and is not
// rejected.
bool TakesMark(const Erratum& erratum, const linked::Heading* heading);

// What the status block says of the RFC's errata: how many are verified, held
// and reported, the rejected ones counted apart, a link to the RFC Editor's
// list for RFC `rfcNumber`, and links to the elements of those errata (not
// rejected) that have no heading. Empty without errata. Pure.
std::string ErrataSummary(std::string_view rfcNumber, const PlacedErrata& placed);

// The RFC Editor's list of an RFC's errata is this followed by its number.
inline constexpr std::string_view RfcErrataUrl = "https://www.rfc-editor.org/errata/rfc";

// The id of the errata's section: no heading's id can be it, for those are
// made of lower-case letters, digits and '-' (see linked::Slug).
inline constexpr std::string_view ErrataSectionId = "rfc_errata";

// The errata as elements after the page's text: a <section class="errata">
// (ErrataSectionId) of one element id="eidN" for each (rejected ones folded
// in <details>), every value escaped, texts preformatted. Empty without
// errata. After the text rather than in the status block: an RFC with dozens
// of errata would push its text screens down, and the marks and the block's
// list lead here. Pure.
std::string ErrataElements(std::string_view rfcNumber, const PlacedErrata& placed);

// By heading id, the marks at that heading: one empty link to each erratum
// that TakesMark, its words (status, type) given by the style sheet from its
// data attributes, an aria-label saying them. Pure.
std::unordered_map<std::string, std::string> ErrataMarks(const PlacedErrata& placed);

// Every value of `errata` hashed (StableHash) onto `seed`: it changes when
// any of them does; with the page's input unchanged, what the page shows of
// its errata changes only with it. Pure.
uint64_t ErrataHash(std::span<const Erratum> errata, uint64_t seed);

}  // namespace tocsmith::library
