#include "status_report.h"

namespace tocsmith::cli {

StatusReport::StatusReport(std::vector<std::string> names, bool prefixNames, bool quiet, WriteFunction write)
    : prefixNames_(prefixNames || quiet), quiet_(quiet), write_(std::move(write)) {
  for (std::string& name : names) inputs_.push_back({.Name = std::move(name), .Held = {}, .Finished = false});
}

void StatusReport::Show(size_t index, std::string_view text) {
  std::string line;
  if (prefixNames_) line.append(inputs_[index].Name).append(": ");
  line.append(text).append("\n");
  const std::lock_guard lock(mutex_);
  // Quiet, nothing can be printed before the outcome is known.
  if (index == first_ && !quiet_) {
    write_(line);
  } else {
    inputs_[index].Held += line;
  }
}

void StatusReport::Finish(size_t index, bool done) {
  const std::lock_guard lock(mutex_);
  Input& input = inputs_[index];
  input.Finished = true;
  if (quiet_ && done) input.Held.clear();
  PrintReadyInputs();
}

void StatusReport::PrintReadyInputs() {
  while (first_ < inputs_.size()) {
    Input& input = inputs_[first_];
    if (quiet_ && !input.Finished) return;
    if (!input.Held.empty()) write_(input.Held);
    std::string().swap(input.Held);
    if (!input.Finished) return;  // from now on its lines are printed as they come
    ++first_;
  }
}

}  // namespace tocsmith::cli
