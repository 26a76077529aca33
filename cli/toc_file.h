#pragma once

#include <string>
#include <vector>

namespace tocsmith::cli {

// Reads a TOC file as code-page bytes and gives its lines as UTF-8. Lines end
// at LF or CR LF; one empty last line (text that ends with a line break, or an
// empty file) is not given, empty lines in between are. Throws EngineError
// when the file cannot be read.
std::vector<std::string> ReadTocFile(const std::string& path);

}  // namespace tocsmith::cli
