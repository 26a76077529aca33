/*
 * Escapes control bytes for printing and orders the status lines of concurrent conversions: Show
 * either writes a line at once or holds it on its input, and Finish marks an input ended and
 * flushes, in input order, every held text that can now go out. One mutex guards the held texts,
 * first_ and the writes themselves.
 */
#include "status_report.h"

namespace tocsmith::cli {

std::string PrintableText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  const auto escape = [&out](unsigned char byte) {
    static constexpr char Hex[] = "0123456789abcdef";
    out += "\\x";
    out += Hex[byte >> 4];
    out += Hex[byte & 15];
  };
  for (size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte == '\n') {
      out += "\\n";
    } else if (byte == '\r') {
      out += "\\r";
    } else if (byte == '\t') {
      out += "\\t";
    } else if (byte < 0x20 || byte == 0x7F) {
      // Other C0 bytes and DEL become \xNN, so 0x1B gives \x1b.
      escape(byte);
    } else if (byte == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
               static_cast<unsigned char>(text[i + 1]) <= 0x9F) {
      // U+0080..U+009F: a terminal may take U+009B for the start of a command.
      escape(byte);
      // Both bytes of the pair are escaped and the second is skipped, so 0xC2 0x9B gives \xc2\x9b.
      escape(static_cast<unsigned char>(text[++i]));
    } else {
      out.push_back(static_cast<char>(byte));
    }
  }
  return out;
}

// Quiet forces the name prefix, because the lines that do get printed then belong to failed inputs
// and need their name.
StatusReport::StatusReport(std::vector<std::string> names, bool prefixNames, bool quiet, WriteFunction write)
    : prefixNames_(prefixNames || quiet), quiet_(quiet), write_(std::move(write)) {
  for (const std::string& name : names) inputs_.push_back({.Name = PrintableText(name), .Held = {}, .Finished = false});
}

void StatusReport::Show(size_t index, std::string_view text) {
  std::string line;
  if (prefixNames_) line.append(inputs_[index].Name).append(": ");
  line.append(PrintableText(text)).append("\n");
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
    // Swapping with an empty string frees the held capacity, not just the length.
    std::string().swap(input.Held);
    if (!input.Finished) return;  // from now on its lines are printed as they come
    ++first_;
  }
}

}  // namespace tocsmith::cli
