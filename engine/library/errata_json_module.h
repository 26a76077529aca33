#pragma once

#include <string>

#include "library/errata_json.h"

namespace tocsmith::library {

// The JSON module's reader: the module is looked for beside the program,
// then where it is installed (../lib/tocsmith from the program's folder, or
// another library folder the build names), loaded on the first call and kept
// while the process lives. Throws EngineError "<what>: the JSON
// reader ... cannot be loaded (reason)" when it is in neither place or does
// not load. Thread-safe.
ReadErrataJsonFunction ErrataJsonReader(const std::string& what);

}  // namespace tocsmith::library
