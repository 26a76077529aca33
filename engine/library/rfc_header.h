#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "library/rfc_entry.h"
#include "linked/outline.h"

namespace tocsmith::library {

// What an RFC's first page says of it, from the lines of its header block
// (the two columns before the first blank line) and its title: the number
// ("Request for Comments: 2616"), "Obsoletes: 2068" and "Updates: 793, 1122"
// (lists may go on over the next lines), the category as the index's status
// words where there is one ("Informational" -> "INFORMATIONAL"; "Standards
// Track", which the index splits into three, stays as written), the date,
// the authors named in the right column, "STD: 7" / "BCP: 14" / "FYI: 1" as
// Also. `number` and `title` are taken as given; an empty `number` is looked
// for in the lines. Fields the header does not give stay empty. Never throws;
// thread-safe.
RfcEntry ReadHeader(const std::vector<std::string>& headerLines, std::string_view number = {},
                    std::string_view title = {});

// The same from an outline, whose pass over the text kept the header lines,
// the RFC's number and its title.
RfcEntry ReadHeader(const linked::Outline& outline);

}  // namespace tocsmith::library
