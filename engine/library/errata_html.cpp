/*
 * Turns one RFC's errata into HTML for its page. PlaceErrata pairs each erratum with the heading
 * its section names. The resulting PlacedErrata feeds three writers: ErrataSummary for the status
 * block, ErrataElements for the elements after the text, and ErrataMarks for the links at
 * headings. All three use the same "eid" plus id anchor, so the marks and the summary's links land
 * on the elements that ErrataElements writes. Every value taken from an erratum passes through
 * linked::AppendHtmlText or linked::AppendAttribute before it reaches the output.
 */
#include "library/errata_html.h"

#include "library/definition_row.h"
#include "library/errata_section.h"
#include "library/library_state.h"
#include "linked/fragments.h"

namespace tocsmith::library {
namespace {

// The erratum's id is appended after this, so id 1234 ends the link in "eid1234".
constexpr std::string_view ErratumUrl = "https://www.rfc-editor.org/errata/eid";

// The class that tells a status apart in the style sheet.
std::string_view StatusClass(ErrataStatus status) {
  // Other, and any value outside the enum, falls through to "other".
  switch (status) {
    case ErrataStatus::Verified: return "verified";
    case ErrataStatus::HeldForDocumentUpdate: return "held";
    case ErrataStatus::Reported: return "reported";
    case ErrataStatus::Rejected: return "rejected";
    case ErrataStatus::Other: break;
  }
  return "other";
}

std::string_view StatusName(const Erratum& erratum) {
  // An empty StatusText, as from a null or missing status, is shown as "Unknown status" rather
  // than as nothing.
  return erratum.StatusText.empty() ? std::string_view("Unknown status") : std::string_view(erratum.StatusText);
}

std::string_view TypeName(const Erratum& erratum) {
  return erratum.Type.empty() ? std::string_view("Unknown type") : std::string_view(erratum.Type);
}

void AppendCount(std::string& out, size_t count, std::string_view what) {
  // A zero count writes nothing. The comma is left out only right after the opening space of
  // "Errata:</strong> ", so 2 verified and 1 reported give "2 verified, 1 reported, not yet
  // verified". `out` must not be empty, for back() is read.
  if (count == 0) return;
  if (out.back() != ' ') out += ", ";
  out += std::to_string(count);
  out += ' ';
  out += what;
}

// "2020-01-02 by Ann", "2020-01-02", "by Ann"; empty when both are.
std::string DateAndName(std::string_view date, std::string_view name) {
  std::string text(date);
  // Without a date, "by " takes no leading space.
  if (!name.empty()) text += (text.empty() ? "by " : " by ") + std::string(name);
  return text;
}

void AppendText(std::string& out, std::string_view label, std::string_view text, std::string_view className) {
  // An empty text, such as a null orig_text, leaves out both its label and its <pre>.
  if (text.empty()) return;
  out += "<p class=\"erratum-label\">";
  out += label;
  out += "</p><pre class=\"";
  out += className;
  out += "\">";
  linked::AppendHtmlText(out, text);
  out += "</pre>\n";
}

void AppendErratum(std::string& out, const Erratum& erratum, const linked::Heading* heading) {
  // A rejected erratum is written as a <details> whose <summary> holds the title line, so it
  // starts folded; any other is an <article> with an <h3>. The rejected choices for the opening,
  // the title's close and the last close must agree, or the elements nest wrongly.
  const bool rejected = erratum.Status == ErrataStatus::Rejected;
  const std::string_view statusClass = StatusClass(erratum.Status);
  out += rejected ? "<details class=\"erratum " : "<article class=\"erratum ";
  out += statusClass;
  out += "\" id=\"eid";
  linked::AppendAttribute(out, erratum.Id);
  out += rejected ? "\"><summary>" : "\"><h3>";
  out += "<a href=\"";
  out += ErratumUrl;
  linked::AppendAttribute(out, erratum.Id);
  out += "\">Erratum ";
  linked::AppendHtmlText(out, erratum.Id);
  out += "</a> <span class=\"erratum-status\">";
  linked::AppendHtmlText(out, StatusName(erratum));
  out += "</span> <span class=\"erratum-type\">";
  linked::AppendHtmlText(out, TypeName(erratum));
  out += "</span>";
  out += rejected ? "</summary>\n" : "</h3>\n";
  // Only a reported erratum carries the warning that it has not yet been judged.
  if (erratum.Status == ErrataStatus::Reported) {
    out += "<p class=\"erratum-unverified\">Reported, not yet verified: the RFC Editor has not judged it.</p>\n";
  }
  out += "<dl>";
  // With a heading, the section's text becomes a link to that heading's id. Without one, it is
  // shown as plain text, or as "(none given)" when empty.
  if (heading) {
    out += "<dt>Section</dt><dd><a href=\"#";
    linked::AppendAttribute(out, heading->Id);
    out += "\">";
    linked::AppendHtmlText(out, erratum.Section);
    out += "</a></dd>";
  } else {
    AppendDefinitionRow(out, "Section", erratum.Section.empty() ? std::string_view("(none given)") : erratum.Section);
  }
  AppendDefinitionRow(out, "Reported", DateAndName(erratum.SubmitDate, erratum.SubmitterName));
  // For a rejected erratum, the update date and verifier name are labelled as its rejection.
  AppendDefinitionRow(out, rejected ? "Rejected" : "Verifier", DateAndName(erratum.UpdateDate, erratum.VerifierName));
  out += "</dl>\n";
  AppendText(out, "Original text", erratum.OriginalText, "erratum-text");
  AppendText(out, "Corrected text", erratum.CorrectedText, "erratum-text");
  AppendText(out, "Notes", erratum.Notes, "erratum-notes");
  // Truncated is set on the erratum when the reader cut one of its values.
  if (erratum.Truncated) out += "<p class=\"erratum-label\">Cut short: a value was too long to show whole.</p>\n";
  out += rejected ? "</details>\n" : "</article>\n";
}

}  // namespace

ErrataCounts CountErrata(std::span<const Erratum> errata) {
  ErrataCounts counts;
  for (const Erratum& erratum : errata) {
    switch (erratum.Status) {
      case ErrataStatus::Verified: ++counts.Verified; break;
      case ErrataStatus::HeldForDocumentUpdate: ++counts.Held; break;
      case ErrataStatus::Reported: ++counts.Reported; break;
      case ErrataStatus::Rejected: ++counts.Rejected; break;
      case ErrataStatus::Other: ++counts.Other; break;
    }
  }
  return counts;
}

PlacedErrata PlaceErrata(std::span<const Erratum> errata, std::span<const linked::Heading> headings) {
  PlacedErrata placed{errata, {}};
  // Headings runs parallel to errata: Headings[i] is the heading of errata[i]. The summary, the
  // elements and the marks rely on this when they index both by i.
  placed.Headings.reserve(errata.size());
  for (const Erratum& erratum : errata) placed.Headings.push_back(FindErratumHeading(erratum.Section, headings));
  return placed;
}

bool TakesMark(const Erratum& erratum, const linked::Heading* heading) {
  return heading != nullptr && erratum.Status != ErrataStatus::Rejected;
}

std::string ErrataSummary(std::string_view rfcNumber, const PlacedErrata& placed) {
  if (placed.Errata.empty()) return {};
  const ErrataCounts counts = CountErrata(placed.Errata);
  std::string out = "<div class=\"rfc-errata\">\n<p><strong>Errata:</strong> ";
  AppendCount(out, counts.Verified, "verified");
  AppendCount(out, counts.Held, "held for document update");
  AppendCount(out, counts.Reported, "reported, not yet verified");
  AppendCount(out, counts.Other, "of another status");
  // When no count was appended, out still ends in the space after "Errata:", so an RFC with only 3
  // rejected errata reads "none standing (3 rejected)".
  if (out.back() == ' ') out += "none standing";
  if (counts.Rejected != 0) out += " (" + std::to_string(counts.Rejected) + " rejected)";
  out += "; <a href=\"";
  out += RfcErrataUrl;
  linked::AppendAttribute(out, rfcNumber);
  out += "\">the RFC Editor's list</a>, <a href=\"#";
  out += ErrataSectionId;
  out += "\">on this page</a></p>\n";
  std::string loose;
  // The errata that are not rejected and have no heading get no mark, so they are listed here as
  // comma-separated links to their elements.
  for (size_t i = 0; i < placed.Errata.size(); ++i) {
    const Erratum& erratum = placed.Errata[i];
    if (placed.Headings[i] || erratum.Status == ErrataStatus::Rejected) continue;
    loose += loose.empty() ? "" : ", ";
    loose += "<a href=\"#eid";
    linked::AppendAttribute(loose, erratum.Id);
    loose += "\">";
    linked::AppendHtmlText(loose, erratum.Id);
    loose += "</a>";
  }
  if (!loose.empty()) out += "<p class=\"rfc-errata-loose\">On the whole text or no heading: " + loose + "</p>\n";
  out += "</div>\n";
  return out;
}

std::string ErrataElements(std::string_view rfcNumber, const PlacedErrata& placed) {
  if (placed.Errata.empty()) return {};
  // The reserve is an estimate: 1024 bytes for the section's frame, plus 1024 per erratum for
  // markup and short values, plus its three long texts, with an eighth more for escaping. Two
  // errata whose texts total 2000 bytes give 1024 + 2048 + 2000 = 5072, so 5706 are reserved.
  size_t bytes = 1024;
  for (const Erratum& erratum : placed.Errata) {
    bytes += 1024 + erratum.OriginalText.size() + erratum.CorrectedText.size() + erratum.Notes.size();
  }
  std::string out;
  out.reserve(bytes + bytes / 8);
  out += "<section class=\"errata\" id=\"" + std::string(ErrataSectionId) + "\" aria-label=\"Errata of RFC ";
  linked::AppendAttribute(out, rfcNumber);
  out += "\">\n<h2>Errata</h2>\n";
  // The errata are written in two passes, each in id order: first the standing ones, then the
  // rejected ones under a "Rejected" heading. The first pass's count decides whether that heading
  // and the second pass are written at all.
  size_t rejected = 0;
  for (size_t i = 0; i < placed.Errata.size(); ++i) {
    if (placed.Errata[i].Status == ErrataStatus::Rejected) {
      ++rejected;
    } else {
      AppendErratum(out, placed.Errata[i], placed.Headings[i]);
    }
  }
  if (rejected != 0) {
    out += "<h3 class=\"errata-rejected\">Rejected</h3>\n";
    for (size_t i = 0; i < placed.Errata.size(); ++i) {
      if (placed.Errata[i].Status == ErrataStatus::Rejected) AppendErratum(out, placed.Errata[i], placed.Headings[i]);
    }
  }
  out += "</section>\n";
  return out;
}

std::unordered_map<std::string, std::string> ErrataMarks(const PlacedErrata& placed) {
  std::unordered_map<std::string, std::string> marks;
  for (size_t i = 0; i < placed.Errata.size(); ++i) {
    const Erratum& erratum = placed.Errata[i];
    const linked::Heading* heading = placed.Headings[i];
    if (!TakesMark(erratum, heading)) continue;
    // operator[] starts an empty string at a heading's first erratum. Later errata at the same
    // heading append after it, so one heading's marks run in id order.
    std::string& out = marks[heading->Id];
    out += "<a class=\"erratum-mark ";
    out += StatusClass(erratum.Status);
    out += "\" href=\"#eid";
    linked::AppendAttribute(out, erratum.Id);
    out += "\" data-status=\"";
    linked::AppendAttribute(out, StatusName(erratum));
    out += "\" data-type=\"";
    linked::AppendAttribute(out, TypeName(erratum));
    out += "\" aria-label=\"Erratum ";
    linked::AppendAttribute(out, erratum.Id);
    out += ": ";
    linked::AppendAttribute(out, StatusName(erratum));
    out += ", ";
    linked::AppendAttribute(out, TypeName(erratum));
    out += "\"></a>";
  }
  return marks;
}

uint64_t ErrataHash(std::span<const Erratum> errata, uint64_t seed) {
  uint64_t hash = seed;
  for (const Erratum& erratum : errata) {
    for (const std::string* value :
         {&erratum.Id, &erratum.StatusText, &erratum.Type, &erratum.Section, &erratum.OriginalText,
          &erratum.CorrectedText, &erratum.Notes, &erratum.SubmitDate, &erratum.SubmitterName, &erratum.VerifierName,
          &erratum.UpdateDate}) {
      // Its length first, so that values that run into each other differently
      // hash apart.
      const std::string length = std::to_string(value->size()) + (erratum.Truncated ? "T" : ":");
      // Each erratum's eleven values are chained in turn: the length marker is hashed onto the
      // running hash, then the value onto that. Reordering errata or values therefore changes the
      // result. The marker's "T" folds the Truncated flag into every value.
      hash = StableHash(*value, StableHash(length, hash));
    }
  }
  return hash;
}

}  // namespace tocsmith::library
