#include "status_report.h"

#include <gtest/gtest.h>

namespace tocsmith::cli {
namespace {

// Drives a report through a given order of events, as threads finishing in
// any order would, and gives what it printed, one string per write.
struct Event {
  size_t Input;
  const char* Text;  // nullptr: the input ends
  bool Done = true;
};

std::vector<std::string> Play(const std::vector<Event>& events, bool prefixNames, bool quiet) {
  std::vector<std::string> writes;
  StatusReport report({"a", "b", "c"}, prefixNames, quiet, [&](std::string_view text) { writes.emplace_back(text); });
  for (const Event& e : events) {
    if (e.Text) {
      report.Show(e.Input, e.Text);
    } else {
      report.Finish(e.Input, e.Done);
    }
  }
  return writes;
}

TEST(StatusReport, KeepsEachInputTogetherInTheOrderGiven) {
  // c ends first, b runs alongside a, a fails late.
  const std::vector<Event> events = {
      {0, "a1"}, {2, "c1"}, {1, "b1"}, {2, "c2"}, {2, nullptr}, {0, "a2"},
      {1, "b2"}, {0, nullptr, false}, {1, "b3"}, {1, nullptr},
  };
  struct Case {
    const char* Name;
    bool PrefixNames;
    bool Quiet;
    std::vector<std::string> Writes;
  };
  const Case cases[] = {
      {"the first input as it happens, the others once they are first", true, false,
       {"a: a1\n", "a: a2\n", "b: b1\nb: b2\n", "b: b3\n", "c: c1\nc: c2\n"}},
      {"without names", false, false, {"a1\n", "a2\n", "b1\nb2\n", "b3\n", "c1\nc2\n"}},
      {"quiet: only the failed input, always named", false, true, {"a: a1\na: a2\n"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Play(events, c.PrefixNames, c.Quiet), c.Writes) << c.Name;
  }
}

}  // namespace
}  // namespace tocsmith::cli
