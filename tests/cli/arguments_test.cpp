/*
 * Table-driven tests of command-line parsing. Accepted lines are parsed and each gets its own
 * check of the resulting Arguments; rejected lines must fail with an error text containing a given
 * reason. A last test covers how DefaultOutputPath names output from an input path.
 */
#include "arguments.h"

#include <gtest/gtest.h>

namespace tocsmith::cli {
namespace {

TEST(Arguments, AcceptedCommandLines) {
  // Args hold only the arguments after the program name.
  struct Case {
    const char* Name;
    std::vector<std::string> Args;
    std::function<void(const Arguments&)> Check;
  };
  const Case cases[] = {
      {"defaults", {"rfc.txt"},
       [](const Arguments& a) {
         // Classic style, one job, not quiet, and no template or output set.
         EXPECT_EQ(a.Style, DocumentStyle::Classic);
         EXPECT_EQ(a.Jobs, 1u);
         EXPECT_FALSE(a.Quiet);
         EXPECT_FALSE(a.RfcUrl);
         EXPECT_FALSE(a.Output);
       }},
      {"classic style named", {"--style", "classic", "--find-topics", "rfc.txt"},
       [](const Arguments& a) {
         // Naming the classic style outright still allows --find-topics.
         EXPECT_EQ(a.Style, DocumentStyle::Classic);
         EXPECT_TRUE(a.FindTopics);
       }},
      {"linked style with a template", {"--style=linked", "--rfc-url", "https://example.test/{n}.html", "rfc.txt"},
       [](const Arguments& a) {
         // The value may follow "=" or come as the next argument; the template must carry {n}.
         EXPECT_EQ(a.Style, DocumentStyle::Linked);
         EXPECT_EQ(a.RfcUrl, "https://example.test/{n}.html");
       }},
      {"jobs and quiet, long", {"--jobs", "4", "--quiet", "a.txt", "b.txt"},
       [](const Arguments& a) {
         // Several inputs are allowed when no -o is given.
         EXPECT_EQ(a.Jobs, 4u);
         EXPECT_TRUE(a.Quiet);
       }},
      {"jobs attached", {"-j2", "-q", "a.txt"}, [](const Arguments& a) { EXPECT_EQ(a.Jobs, 2u); }},
      {"jobs after =", {"--jobs=3", "a.txt"}, [](const Arguments& a) { EXPECT_EQ(a.Jobs, 3u); }},
      {"standard input and output", {"-o", "-", "-"},
       [](const Arguments& a) {
         // The same "-" serves as the output value and as the one input.
         EXPECT_EQ(a.Output, "-");
         EXPECT_EQ(a.Inputs, std::vector<std::string>{"-"});
       }},
      {"standard input among files", {"a.txt", "-", "b.txt"},
       [](const Arguments& a) { EXPECT_EQ(a.Inputs, (std::vector<std::string>{"a.txt", "-", "b.txt"})); }},
      {"output attached", {"-oout.html", "a.txt"}, [](const Arguments& a) { EXPECT_EQ(a.Output, "out.html"); }},
      {"library with an index, a template and jobs",
       {"--library=site", "--index", "rfc-index.txt", "--rfc-url", "https://x/{n}", "-j2", "rfcs", "draft.txt"},
       [](const Arguments& a) {
         // A library run takes --index and --rfc-url, and its inputs stay in the given order.
         EXPECT_EQ(a.Library, "site");
         EXPECT_EQ(a.IndexFile, "rfc-index.txt");
         EXPECT_EQ(a.RfcUrl, "https://x/{n}");
         EXPECT_EQ(a.Inputs, (std::vector<std::string>{"rfcs", "draft.txt"}));
       }},
      {"library with errata", {"--library", "site", "--errata=errata.json", "rfcs"},
       [](const Arguments& a) { EXPECT_EQ(a.ErrataFile, "errata.json"); }},
      {"library without search", {"--library", "site", "--no-search", "rfcs"},
       [](const Arguments& a) { EXPECT_TRUE(a.NoSearch); }},
      {"library with the linked style named", {"--style", "linked", "--library", "site", "rfcs"},
       [](const Arguments& a) { EXPECT_EQ(a.Library, "site"); }},
      {"after -- everything is an input", {"--", "--quiet", "-"},
       [](const Arguments& a) {
         // After "--" even option-like words and "-" are kept as inputs.
         EXPECT_FALSE(a.Quiet);
         EXPECT_EQ(a.Inputs, (std::vector<std::string>{"--quiet", "-"}));
       }},
  };
  for (const Case& c : cases) {
    std::string error;
    const auto parsed = ParseArguments(c.Args, error);
    // ASSERT stops at the first case that fails, printing its name and the parser's error.
    ASSERT_TRUE(parsed) << c.Name << ": " << error;
    c.Check(*parsed);
  }
}

// Each Reason is a substring of the error, so a case may give only its telling part, such as "not
// 'two'".
TEST(Arguments, UsageErrorsNameTheirReason) {
  struct Case {
    const char* Name;
    std::vector<std::string> Args;
    std::string Reason;
  };
  // Jobs accept only whole numbers 1 to 256: 0, 257, "two" and "2x" are all rejected; style and
  // template rules are checked both with the style implied and with it named.
  const Case cases[] = {
      {"no input", {"--find-topics"}, "no input file given"},
      {"unknown option", {"--fast", "a.txt"}, "unknown option --fast"},
      {"value missing", {"a.txt", "-j"}, "option -j needs a value"},
      {"value given twice", {"-o", "x", "--output", "y", "a.txt"}, "option --output given twice"},
      {"flag with a value", {"--quiet=yes", "a.txt"}, "option --quiet takes no value"},
      {"-o with several inputs", {"-o", "-", "a.txt", "b.txt"}, "-o takes one input only"},
      {"standard input twice", {"-", "-"}, "standard input (-) can be read only once"},
      {"zero jobs", {"-j", "0", "a.txt"}, "--jobs needs a whole number from 1 to 256, not '0'"},
      {"jobs not a number", {"--jobs", "two", "a.txt"}, "not 'two'"},
      {"jobs with a tail", {"-j", "2x", "a.txt"}, "not '2x'"},
      {"too many jobs", {"-j", "257", "a.txt"}, "not '257'"},
      {"unknown style", {"--style", "fancy", "a.txt"}, "unknown style 'fancy' (classic or linked)"},
      {"style given twice", {"--style", "linked", "--style", "classic", "a.txt"}, "option --style given twice"},
      {"topics and TOC", {"--find-topics", "--toc", "t.txt", "a.txt"}, "--find-topics and --toc exclude each other"},
      {"linked with --toc", {"--style", "linked", "--toc", "t.txt", "a.txt"},
       "--toc belongs to the classic style, not to --style linked"},
      {"linked with --find-topics", {"--find-topics", "--style", "linked", "a.txt"},
       "--find-topics belongs to the classic style, not to --style linked"},
      {"template with the classic style", {"--rfc-url", "https://x/{n}", "a.txt"}, "--rfc-url belongs to --style linked"},
      {"template with the classic style named", {"--style", "classic", "--rfc-url", "https://x/{n}", "a.txt"},
       "--rfc-url belongs to --style linked"},
      {"template without {n}", {"--style", "linked", "--rfc-url", "https://x/rfc", "a.txt"},
       "the --rfc-url template needs {n} where the RFC number goes"},
      {"library with --toc", {"--library", "site", "--toc", "t.txt", "rfcs"}, "--toc belongs to the classic style"},
      {"library with --find-topics", {"--library", "site", "--find-topics", "rfcs"},
       "--find-topics belongs to the classic style"},
      {"library with the classic style named", {"--style", "classic", "--library", "site", "rfcs"},
       "--library makes linked pages, not --style classic"},
      {"library with -o", {"--library", "site", "-o", "x.html", "rfcs"}, "-o does not go with --library"},
      {"library from standard input", {"--library", "site", "-"}, "not standard input (-)"},
      {"index without a library", {"--index", "rfc-index.txt", "a.txt"}, "--index belongs to --library"},
      {"errata without a library", {"--errata", "errata.json", "a.txt"}, "--errata belongs to --library"},
      {"no search without a library", {"--no-search", "a.txt"}, "--no-search belongs to --library"},
      {"library template without {n}", {"--library", "site", "--rfc-url", "https://x/rfc", "rfcs"},
       "the --rfc-url template needs {n}"},
  };
  // EXPECT keeps going, so every failing case is reported in one run.
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(ParseArguments(c.Args, error)) << c.Name;
    EXPECT_NE(error.find(c.Reason), std::string::npos) << c.Name << ": " << error;
  }
}

// Only the last extension of the file name is replaced by .html; a dot in a folder name does not
// count, and a name with none gets .html appended.
TEST(Arguments, DefaultOutputPath) {
  EXPECT_EQ(DefaultOutputPath("rfc791.txt"), "rfc791.html");
  EXPECT_EQ(DefaultOutputPath("dir.d/rfc791"), "dir.d/rfc791.html");
  EXPECT_EQ(DefaultOutputPath("a/b.rfc.txt"), "a/b.rfc.html");
}

}  // namespace
}  // namespace tocsmith::cli
