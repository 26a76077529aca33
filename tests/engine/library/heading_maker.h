// A heading as the outline gives it, for the tests that match errata to
// headings: the abstract when unnumbered, else its key's section id.
#pragma once

#include <string>
#include <utility>

#include "linked/outline.h"
#include "linked/section_id.h"

namespace tocsmith::library {

inline linked::Heading MakeHeading(linked::Numbering numbering, std::string key, std::string text) {
  linked::Heading heading;
  heading.Numbering = numbering;
  heading.Key = std::move(key);
  heading.Text = std::move(text);
  heading.Id = numbering == linked::Numbering::None ? "abstract" : linked::SectionId(numbering, heading.Key);
  return heading;
}

}  // namespace tocsmith::library
