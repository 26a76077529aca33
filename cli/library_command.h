#pragma once

#include <string_view>

#include "arguments.h"
#include "status_report.h"

namespace tocsmith::cli {

// Builds or updates the library that `arguments.Library` names and reports
// on standard error through `write`: the status texts of each input as with
// -j, notes on the library, on a terminal one progress line rewritten in
// place (none when quiet or when `terminal` is false), and a last line with
// the pages written, kept and removed and the index page's path (none when
// quiet). Gives the exit status: 0 when every input's page is in place, 1
// otherwise or when the library could not be built.
int RunLibrary(const Arguments& arguments, bool terminal, const StatusReport::WriteFunction& write);

}  // namespace tocsmith::cli
