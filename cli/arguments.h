#pragma once

#include <optional>
#include <string>
#include <vector>

namespace tocsmith::cli {

// The two kinds of document the command line makes.
enum class DocumentStyle { Classic, Linked };

// The input name that stands for standard input, and the output name that
// stands for standard output.
inline constexpr const char* StandardStreamName = "-";

// What the command line asks for.
struct Arguments {
  DocumentStyle Style = DocumentStyle::Classic;
  bool FindTopics = false;                // classic style
  std::optional<std::string> TocFile;     // classic style
  std::optional<std::string> RfcUrl;      // linked style; holds "{n}"
  std::optional<std::string> Output;      // "-" for standard output
  std::vector<std::string> Inputs;        // "-" at most once, for standard input
  std::optional<std::string> Library;     // the library's folder: build a site of the inputs
  std::optional<std::string> IndexFile;   // library: the RFC Editor's index file
  std::optional<std::string> ErrataFile;  // library: the RFC Editor's errata list
  bool Wait = false;                      // library: wait for another run that holds it
  bool NoSearch = false;                  // library: no search index; the library's is removed
  unsigned Jobs = 1;                      // conversions run at a time
  bool Quiet = false;
  bool Help = false;
  bool Version = false;
};

// Parses argv[1..]. Gives the arguments, or fills `error` with a one-line
// reason and gives nothing. Options that take a value accept it as the next
// argument, after '=' (--jobs=2) or attached to a short option (-j2).
std::optional<Arguments> ParseArguments(const std::vector<std::string>& args, std::string& error);

// The output path for an input when -o is not given: its extension replaced
// by ".html".
std::string DefaultOutputPath(const std::string& input);

inline constexpr const char* Usage =
    "usage: tocsmith-cli [--style classic|linked] [--find-topics] [--toc TOCFILE]\n"
    "                    [--rfc-url TEMPLATE] [-o OUTPUT] [-q] [-j N] INPUT...\n"
    "       tocsmith-cli --library DIR [--index FILE] [--errata FILE]\n"
    "                    [--rfc-url TEMPLATE] [-q] [-j N] [--wait] [--no-search]\n"
    "                    INPUT...\n"
    "\n"
    "Converts paginated RFC text files into HTML pages. INPUT - reads standard\n"
    "input; its document goes to standard output unless -o says otherwise.\n"
    "\n"
    "  --style STYLE     classic (the default): page buttons and a table of\n"
    "                    contents; linked: one self-contained HTML5 page whose\n"
    "                    headings, pages and references carry ids and links\n"
    "  --find-topics     classic style: find the headings in the text\n"
    "  --toc TOCFILE     classic style: the RFC's table of contents, one entry\n"
    "                    per line (TOC-guided mode, the default; none given: an\n"
    "                    empty TOC)\n"
    "  --rfc-url TEMPLATE  linked style: where RFC mentions link to, {n} standing\n"
    "                    for the number (default:\n"
    "                    https://www.rfc-editor.org/rfc/rfc{n})\n"
    "  -o, --output OUTPUT  the output file (one INPUT only), - for standard\n"
    "                    output; default: INPUT with its extension replaced by\n"
    "                    .html\n"
    "  -q, --quiet       print only the status texts of conversions that did not\n"
    "                    end \"Done without errors!\"\n"
    "  -j, --jobs N      convert N inputs at a time (default 1)\n"
    "  --library DIR     make or update a library in DIR: one linked page per\n"
    "                    RFC (rfcN.html) with its status, cross-links between\n"
    "                    them and index.html; an INPUT may be a folder of\n"
    "                    rfcN.txt files; with a full-text search index in\n"
    "                    DIR/search unless --no-search\n"
    "  --index FILE      library: the RFC Editor's index file (rfc-index.txt;\n"
    "                    default: the one in an INPUT folder, else the RFCs'\n"
    "                    headers)\n"
    "  --errata FILE     library: the RFC Editor's errata list (errata.json;\n"
    "                    default: the one in an INPUT folder, else none): each\n"
    "                    page lists its RFC's errata, counts them in its status\n"
    "                    and marks the headings they concern\n"
    "  --wait            library: when another run is updating DIR, wait for it\n"
    "                    to end instead of stopping\n"
    "  --no-search       library: no full-text search index (search/ and\n"
    "                    .tocsmith-search); removes the one a run made before\n"
    "  -h, --help        show this help\n"
    "  --version         show the version\n"
    "\n"
    "Status texts go to standard error. Exit status: 0 when every conversion\n"
    "ended with \"Done without errors!\" (with --library: every page is in\n"
    "place), 1 otherwise, 2 for a usage error.\n";

}  // namespace tocsmith::cli
