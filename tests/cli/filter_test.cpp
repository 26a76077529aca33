// The command line as a Unix filter: standard input and output, quiet runs,
// several inputs at a time, inputs it refuses.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>

#include "cli_runner.h"
#include "status_lines.h"

namespace tocsmith::cli {
namespace {

using testing::CliResult;
using testing::CliSandbox;
using testing::DoneToc;
using testing::DoneTopics;
using testing::Fixture;
using testing::Lines;
using testing::OpeningFailed;
using testing::Prefixed;
using testing::ReadFile;
using testing::Streams;
using testing::TocPhases;
using testing::WriteFile;

// NotFound is the status sequence of a TOC run whose entries are missing. The toc.txt written in
// each sandbox names "9.  Nowhere", which the sample RFC does not contain.
const std::string NotFound = Lines({"Assigning and creating files", "Reading TOC into memory"}) + Lines(TocPhases) +
                             "Done, but some TOC entries were not found :(\n";

// Golden returns the expected document stored as a fixture.
std::string Golden(const char* name) { return ReadFile(Fixture(name)); }

// A Case gives the command-line arguments, how standard input and output are redirected, the
// expected exit code and standard error, and a Check run after the checks common to all cases.
struct Case {
  const char* Name;
  std::vector<std::string> Args;
  cli::testing::Streams Streams;
  int ExitCode;
  std::string Err;
  // Check gets the sandbox so it can inspect the files the run left there.
  std::function<void(const CliSandbox&, const CliResult&)> Check;
};

TEST(Filter, CommandLines) {
  // Cases with nothing to check beyond the common checks use this no-op.
  const auto nothing = [](const CliSandbox&, const CliResult&) {};
  const std::string sample = Fixture("sample_rfc.txt");
  // With .In = "" the read of standard input is expected to fail with a bad descriptor. A default
  // Streams is expected to read as empty and still give a whole document. When "-" is the input,
  // its document goes to standard output unless -o names a file.
  const Case cases[] = {
      {"standard input to standard output", {"--find-topics", "-"}, {.In = sample}, 0, DoneTopics,
       [](const CliSandbox& box, const CliResult& r) {
         EXPECT_EQ(r.Out, Golden("sample_rfc.topics.html"));
         EXPECT_FALSE(std::filesystem::exists(box.File("-.html")));
       }},
      {"standard input to a file", {"--toc", Fixture("sample_toc.txt"), "-o", "out.html", "-"}, {.In = sample}, 0,
       DoneToc,
       [](const CliSandbox& box, const CliResult& r) {
         EXPECT_EQ(r.Out, "");
         EXPECT_EQ(ReadFile(box.File("out.html")), Golden("sample_rfc.toc.html"));
       }},
      {"a file to standard output", {"--find-topics", "-o", "-", "rfc.txt"}, {}, 0, DoneTopics,
       [](const CliSandbox& box, const CliResult& r) {
         EXPECT_EQ(r.Out, Golden("sample_rfc.topics.html"));
         EXPECT_FALSE(std::filesystem::exists(box.File("rfc.html")));
         EXPECT_FALSE(std::filesystem::exists(box.File("-")));
       }},
      {"empty standard input", {"-"}, {}, 0, DoneToc,
       [](const CliSandbox&, const CliResult& r) { EXPECT_TRUE(r.Out.ends_with("</html>")); }},
      {"closed standard input", {"-"}, {.In = ""}, 1,
       "tocsmith-cli: cannot read 'standard input': Bad file descriptor\n", nothing},
      {"standard output appended to, not emptied", {"--find-topics", "-o", "-", "rfc.txt"},
       {.Out = "log.txt", .AppendOut = true}, 0, DoneTopics,
       [](const CliSandbox& box, const CliResult&) {
         EXPECT_EQ(ReadFile(box.File("log.txt")), "earlier\n" + Golden("sample_rfc.topics.html"));
       }},
      {"standard output is the input", {"-o", "-", "rfc.txt"}, {.Out = "rfc.txt", .AppendOut = true}, 1,
       OpeningFailed, nothing},
      {"standard input among files", {"--find-topics", "rfc.txt", "-"}, {.In = sample}, 0,
       Prefixed("rfc.txt", DoneTopics) + Prefixed("-", DoneTopics),
       [](const CliSandbox& box, const CliResult& r) {
         EXPECT_EQ(r.Out, Golden("sample_rfc.topics.html"));
         EXPECT_EQ(ReadFile(box.File("rfc.html")), Golden("sample_rfc.topics.html"));
       }},
      {"quiet and done", {"-q", "--find-topics", "rfc.txt", "-"}, {.In = sample}, 0, "",
       [](const CliSandbox& box, const CliResult& r) {
         EXPECT_EQ(r.Out, Golden("sample_rfc.topics.html"));
         EXPECT_TRUE(std::filesystem::exists(box.File("rfc.html")));
       }},
      {"quiet: a failure is named even alone", {"--quiet", "missing.txt"}, {}, 1,
       Prefixed("missing.txt", OpeningFailed), nothing},
      {"quiet: only what did not end done", {"-q", "--toc", "toc.txt", "rfc.txt", "missing.txt", "rfc.txt"}, {}, 1,
       Prefixed("rfc.txt", NotFound) + Prefixed("missing.txt", OpeningFailed) + Prefixed("rfc.txt", NotFound),
       nothing},
      {"a FIFO is refused at once", {"-o", "out.html", "fifo"}, {}, 1, OpeningFailed,
       [](const CliSandbox& box, const CliResult&) { EXPECT_FALSE(std::filesystem::exists(box.File("out.html"))); }},
      {"a device is refused at once", {"-q", "-o", "out.html", "/dev/zero"}, {}, 1,
       Prefixed("/dev/zero", OpeningFailed),
       [](const CliSandbox& box, const CliResult&) { EXPECT_FALSE(std::filesystem::exists(box.File("out.html"))); }},
      {"a pipe given by name is refused", {"/dev/stdin"}, {.In = "fifo"}, 1, OpeningFailed, nothing},
      {"standard input twice", {"-", "-"}, {}, 2, "tocsmith-cli: standard input (-) can be read only once\n",
       nothing},
      {"linked style with a classic option", {"--style", "linked", "--find-topics", "rfc.txt"}, {}, 2,
       "tocsmith-cli: --find-topics belongs to the classic style, not to --style linked\n", nothing},
      {"template with the classic style", {"--rfc-url", "https://x/{n}", "rfc.txt"}, {}, 2,
       "tocsmith-cli: --rfc-url belongs to --style linked\n", nothing},
      {"template without its number", {"--style", "linked", "--rfc-url", "https://x/", "rfc.txt"}, {}, 2,
       "tocsmith-cli: the --rfc-url template needs {n} where the RFC number goes\n", nothing},
      {"zero jobs", {"-j", "0", "rfc.txt"}, {}, 2, "tocsmith-cli: --jobs needs a whole number from 1 to 256, not '0'\n",
       nothing},
  };
  // The same sample text becomes rfc.txt in every sandbox, so the check after each run can prove
  // the input was left unchanged.
  const std::string rfc = ReadFile(sample);
  for (const Case& c : cases) {
    CliSandbox box;
    WriteFile(box.File("rfc.txt"), rfc);
    WriteFile(box.File("toc.txt"), "   9.  Nowhere .... 9\n");
    WriteFile(box.File("log.txt"), "earlier\n");
    // Each sandbox gets a FIFO named fifo, for cases that pass it as an input or use it as
    // standard input.
    ASSERT_EQ(::mkfifo(box.File("fifo").c_str(), 0600), 0);
    // A FIFO as standard input needs a writer for the run to start at all.
    const int writer = c.Streams.In == "fifo" ? ::open(box.File("fifo").c_str(), O_RDWR) : -1;
    const CliResult result = box.Run(c.Args, c.Streams);
    // The writer end is closed only after the run has ended.
    if (writer >= 0) ::close(writer);
    EXPECT_EQ(result.ExitCode, c.ExitCode) << c.Name << "\n" << result.Err;
    // A usage error is followed by the usage text, so only the start of standard error is
    // compared, and the usage line must appear somewhere after it.
    if (c.ExitCode == 2) {
      EXPECT_TRUE(result.Err.starts_with(c.Err)) << c.Name << "\n" << result.Err;
      EXPECT_NE(result.Err.find("usage: tocsmith-cli"), std::string::npos) << c.Name;
    } else {
      // Runs that are not usage errors must produce exactly the expected standard error.
      EXPECT_EQ(result.Err, c.Err) << c.Name;
    }
    c.Check(box, result);
    EXPECT_EQ(ReadFile(box.File("rfc.txt")), rfc) << c.Name << ": the input is never changed";
    EXPECT_EQ(box.TemporaryFiles(), std::vector<std::string>{}) << c.Name << ": the copy of standard input is gone";
  }
}

// Several inputs at a time give the same documents and the same report, in
// the same order, as one at a time.
TEST(Filter, JobsGiveWhatOneAtATimeGives) {
  // Runs the same eight inputs with 1, 3 and 8 jobs. Two of them, missing.txt and the FIFO, fail.
  // The standard error and the concatenated documents of every run must equal those of the one-job
  // run.
  const std::string rfc = ReadFile(Fixture("sample_rfc.txt"));
  const std::vector<std::string> inputs = {"a.txt", "missing.txt", "b.txt", "c.txt", "fifo", "d.txt", "-", "e.txt"};
  std::vector<std::string> reports;
  std::vector<std::string> documents;
  for (const char* jobs : {"1", "3", "8"}) {
    CliSandbox box;
    for (const char* name : {"a.txt", "b.txt", "c.txt", "d.txt", "e.txt"}) WriteFile(box.File(name), rfc);
    // One large input, so that the others overtake it.
    std::string large;
    while (large.size() < (8u << 20)) large += rfc;
    WriteFile(box.File("b.txt"), large);
    ASSERT_EQ(::mkfifo(box.File("fifo").c_str(), 0600), 0);
    std::vector<std::string> args = {"--find-topics", "-j", jobs};
    args.insert(args.end(), inputs.begin(), inputs.end());
    // Standard input carries the sample, so "-" converts it and its document arrives on
    // result.Out.
    const CliResult result = box.Run(args, {.In = Fixture("sample_rfc.txt")});
    // Exit code 1 comes from the two inputs that are refused.
    EXPECT_EQ(result.ExitCode, 1) << jobs;
    reports.push_back(result.Err);
    // The standard-output document comes first and the five file documents follow in a fixed
    // order, so any difference between runs shows up in this string.
    std::string all = result.Out;
    for (const char* name : {"a.html", "b.html", "c.html", "d.html", "e.html"}) all += ReadFile(box.File(name));
    documents.push_back(all);
  }
  std::string expected;
  for (const std::string& input : inputs) {
    // The expected report follows the order of the inputs, whatever order the jobs finish in.
    expected += Prefixed(input, input == "missing.txt" || input == "fifo" ? OpeningFailed : DoneTopics);
  }
  EXPECT_EQ(reports[0], expected);
  EXPECT_EQ(reports[1], expected);
  EXPECT_EQ(reports[2], expected);
  EXPECT_EQ(documents[1], documents[0]);
  EXPECT_EQ(documents[2], documents[0]);
}

// Interrupted while it copies standard input, it leaves no temporary file
// and ends by the signal.
TEST(Filter, CopyOfStandardInputIsRemovedOnSignals) {
  // Each signal gets a fresh sandbox and FIFO.
  for (const int signalNumber : {SIGINT, SIGTERM, SIGHUP}) {
    CliSandbox box;
    ASSERT_EQ(::mkfifo(box.File("fifo").c_str(), 0600), 0);
    // Opened read-write, the FIFO has a writer that never closes. The program's copy of standard
    // input therefore blocks after the first line and never finishes.
    const int writer = ::open(box.File("fifo").c_str(), O_RDWR);
    ASSERT_GE(writer, 0);
    const std::string start = "RFC text that never ends\n";
    ASSERT_EQ(::write(writer, start.data(), start.size()), static_cast<ssize_t>(start.size()));
    // Start returns without waiting, so the test can signal the running process.
    const pid_t pid = box.Start({"-"}, {.In = "fifo"});
    ASSERT_GT(pid, 0);
    // Polls every 5 ms, for up to 1000 tries or about 5 s, until the temporary copy of standard
    // input appears.
    for (int i = 0; i < 1000 && box.TemporaryFiles().empty(); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // Exactly one temporary file must exist at the moment the signal is sent.
    EXPECT_EQ(box.TemporaryFiles().size(), 1u) << signalNumber;
    ::kill(pid, signalNumber);
    const CliResult result = box.Finish(pid);
    ::close(writer);
    // The process must end by the same signal, not by a normal exit code, and must first have
    // removed its temporary copy.
    EXPECT_EQ(result.Signal, signalNumber);
    EXPECT_EQ(box.TemporaryFiles(), std::vector<std::string>{}) << signalNumber;
  }
}

}  // namespace
}  // namespace tocsmith::cli
