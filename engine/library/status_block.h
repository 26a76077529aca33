#pragma once

#include <string>
#include <string_view>

#include "library/catalogue.h"
#include "library/library_files.h"
#include "library/rfc_entry.h"
#include "linked/rfc_targets.h"

namespace tocsmith::library {

// The HTML of a library page's status block, written above the text, outside
// <main>: number, title, date, status and the relations Obsoletes, Obsoleted
// by, Updates, Updated by, each RFC linked through `targets`, titles taken
// from `catalogue` where it knows them; an obsoleted RFC says so first, with
// its successors linked; a link to the index page; a note when the
// catalogue was read from the RFCs' headers. Styled by
// StatusBlockStyleSheet. A pure function; thread-safe.
std::string StatusBlock(const RfcEntry& entry, const Catalogue& catalogue, const linked::RfcTargets& targets);

// Puts `html` at the end of `block`, a StatusBlock, inside it. Pure.
void AddToStatusBlock(std::string& block, std::string_view html);

// The style rules of the status block's classes, for the page's style sheet
// (linked::LinkedSettings::StatusBlockStyle).
std::string_view StatusBlockStyleSheet();

}  // namespace tocsmith::library
