#pragma once

#include <cstddef>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace tocsmith::cli {

// `text` as it may be printed on a terminal: control characters (C0, DEL
// and, in UTF-8, C1) shown as \n, \r, \t or \xNN, so that a file name
// cannot end a line, fake a status line or move the cursor. Pure.
std::string PrintableText(std::string_view text);

// Prints the status texts of conversions that may run at the same time: the
// lines of one input stay together, the inputs come in the order given, and
// the first input not yet reported is printed as it happens. Each line is
// prefixed with the input's name when asked. Quiet: the lines of a conversion
// that ended "Done without errors!" are dropped, the others are printed with
// its name. Names and texts are printed as PrintableText gives them. All
// members may be called from any thread.
class StatusReport {
 public:
  using WriteFunction = std::function<void(std::string_view text)>;

  StatusReport(std::vector<std::string> names, bool prefixNames, bool quiet, WriteFunction write);

  // One status text of the input at `index`.
  void Show(size_t index, std::string_view text);
  // The input at `index` has ended; `done` says whether it ended "Done
  // without errors!".
  void Finish(size_t index, bool done);

 private:
  struct Input {
    std::string Name;  // printable
    std::string Held;  // lines not printed yet
    bool Finished = false;
  };

  void PrintReadyInputs();

  std::mutex mutex_;
  std::vector<Input> inputs_;
  bool prefixNames_;
  bool quiet_;
  WriteFunction write_;
  size_t first_ = 0;  // the first input not yet reported in full
};

}  // namespace tocsmith::cli
