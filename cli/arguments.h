#pragma once

#include <optional>
#include <string>
#include <vector>

namespace tocsmith::cli {

// What the command line asks for.
enum class Style { Classic, Linked };

struct Arguments {
  Style DocumentStyle = Style::Classic;
  std::optional<std::string> RfcUrl;
  bool FindTopics = false;
  std::optional<std::string> TocFile;
  std::optional<std::string> Output;
  std::vector<std::string> Inputs;
  bool Help = false;
  bool Version = false;
};

// Parses argv[1..]. Gives the arguments, or fills `error` with a one-line
// reason and gives nothing.
std::optional<Arguments> ParseArguments(const std::vector<std::string>& args, std::string& error);

// The output path for an input when -o is not given: its extension replaced
// by ".html".
std::string DefaultOutputPath(const std::string& input);

inline constexpr const char* Usage =
    "usage: tocsmith-cli [--find-topics] [--toc TOCFILE] [-o OUTPUT] INPUT...\n"
    "\n"
    "Converts paginated RFC text files into HTML pages with page navigation\n"
    "and a linked table of contents.\n"
    "\n"
    "  --find-topics  find the headings in the text (no table of contents given)\n"
    "  --toc TOCFILE  the RFC's table of contents, one entry per line\n"
    "                 (TOC-guided mode, the default; none given: an empty TOC)\n"
    "  -o OUTPUT      the output file (one INPUT only); default: INPUT with its\n"
    "                 extension replaced by .html\n"
    "  --help         show this help\n"
    "  --version      show the version\n"
    "\n"
    "Status texts go to standard error. Exit status: 0 when every conversion\n"
    "ended with \"Done without errors!\", 1 otherwise, 2 for a usage error.\n";

}  // namespace tocsmith::cli
