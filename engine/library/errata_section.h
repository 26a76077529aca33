#pragma once

#include <span>
#include <string>
#include <string_view>

#include "linked/line_shapes.h"
#include "linked/outline.h"

namespace tocsmith::library {

// How an erratum's section text is written.
enum class SectionForm {
  Empty,    // "" or blanks only
  Global,   // "GLOBAL", in any case: the whole document
  Number,   // a key first: "5.1", "5.1.", "A.2", "5.1, 3rd par", "3.1 says:"
  Named,    // a word and a key first: "Section 5.1", "Sec. 5.1", "§5.1", "s7.3",
            // "Appendix B", "App. A"
  Anchor,   // a page's id: "section-4.1", "appendix-B"
  Mention,  // prose that names a section or appendix: "In Section 4.2, it says:"
  Unread,   // anything else: a title, prose, "[Page 12]", "TOC"
};

// What an erratum's section text names. A list or a range names its first
// ("5.1, 5.2", "3.1 - 3.3" name 5.1 and 3.1).
struct ErratumSection {
  SectionForm Form = SectionForm::Unread;
  // Section, Appendix, or None where the key was written without a word.
  linked::Numbering Numbering = linked::Numbering::None;
  std::string Key;  // "5.1", "B", "B.2"; empty unless a key was read
  // For Unread: what may be a heading's title, the text without the words
  // around it ("In the Abstract, it says:" -> "Abstract"); empty when too long.
  std::string Title;
};

// Reads an erratum's section text (free text as the RFC Editor's list gives
// it). A key has up to three digits, or one capital letter, or (after an
// appendix word) up to four Roman letters, first, then numbers after dots;
// a lone letter needs a dot or the end after it ("A number of..." names no
// appendix). A key followed by "of RFC" names another document's section.
// Pure; thread-safe.
ErratumSection ReadErratumSection(std::string_view section);

// The heading of `headings` (a page's, in order) that the erratum's section
// text names: the first with the key read, where there is one whose
// numbering agrees with the word written before the key; else the first
// whose title (without its number) is the text read as a title, in any
// case. Nullptr when the text names none of them ("GLOBAL", "", "99", prose).
// Pure; thread-safe.
const linked::Heading* FindErratumHeading(std::string_view section, std::span<const linked::Heading> headings);

}  // namespace tocsmith::library
