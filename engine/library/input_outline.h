#pragma once

#include <string>

#include "linked/outline.h"

namespace tocsmith::library {

// How much of an input the library reads for its outline.
enum class OutlinePart {
  Whole,   // every line: headings, pages, references and the rest
  Header,  // the first lines, until they settle the header block, the RFC's
           // number and its title; the headings and the rest are those of
           // these lines alone
};

// The outline of the input file at `path` in the linked style, from as much
// of it as `part` asks for. The header and title come out as a whole reading
// gives them: a header that is not ASCII is read with every line, since its
// encoding depends on them all. Throws EngineError. Thread-safe.
linked::Outline ReadOutline(const std::string& path, OutlinePart part);

}  // namespace tocsmith::library
