/*
 * Parses the command line in one pass, then checks the result in stages. The --style and --jobs
 * values are kept as raw text during the pass and validated afterwards, and CheckCombination then
 * applies the rules that involve several options. Option values go through takeValue, which
 * refuses a second occurrence, and flags go through isFlag, which refuses an attached value. The
 * first failing rule gives the single error message.
 */
#include "arguments.h"

#include <algorithm>
#include <charconv>
#include <filesystem>

namespace tocsmith::cli {
namespace {

constexpr unsigned MaximumJobs = 256;

// Splits "--name=value" and "-xVALUE" (for the short options that take a
// value) into the option and its attached value.
std::optional<std::string> SplitAttachedValue(std::string& arg) {
  // Long options split at the first '=': '--jobs=4' leaves arg as '--jobs' and gives '4'.
  // '--style' with no '=' gives nothing and leaves arg as it is.
  if (arg.starts_with("--")) {
    const size_t equals = arg.find('=');
    if (equals == std::string::npos) return std::nullopt;
    std::string value = arg.substr(equals + 1);
    arg.resize(equals);
    return value;
  }
  // Only -o and -j take a value glued on: '-j8' becomes '-j' and '8'. A bare '-j' is left to take
  // the next argument.
  if (arg.size() > 2 && (arg.starts_with("-o") || arg.starts_with("-j"))) {
    std::string value = arg.substr(2);
    arg.resize(2);
    return value;
  }
  return std::nullopt;
}

std::optional<unsigned> ParseJobs(const std::string& text) {
  unsigned jobs = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), jobs);
  // from_chars rejects signs, leading spaces and overflow, and the end check rejects trailing
  // text. So '4x', '+4', '0' and '257' all fail.
  if (error != std::errc() || end != text.data() + text.size() || jobs < 1 || jobs > MaximumJobs) return std::nullopt;
  return jobs;
}

// The rules between options that each parse on their own.
std::optional<std::string> CheckCombination(const Arguments& parsed, bool styleNamed) {
  if (parsed.Inputs.empty()) return "no input file given";
  if (parsed.Library) {
    if (parsed.Library->empty()) return "--library needs a folder";
    // styleNamed separates an explicit '--style classic' from the default Classic value, and a
    // library run accepts the default.
    if (parsed.Style == DocumentStyle::Classic && styleNamed) return "--library makes linked pages, not --style classic";
    if (parsed.FindTopics) return "--find-topics belongs to the classic style, not to --library";
    if (parsed.TocFile) return "--toc belongs to the classic style, not to --library";
    if (parsed.Output) return "-o does not go with --library: the pages go to its folder";
    if (std::count(parsed.Inputs.begin(), parsed.Inputs.end(), StandardStreamName) > 0) {
      return "--library reads files and folders, not standard input (-)";
    }
  } else if (parsed.IndexFile) {
    return "--index belongs to --library";
  } else if (parsed.ErrataFile) {
    return "--errata belongs to --library";
  } else if (parsed.Wait) {
    return "--wait belongs to --library";
  } else if (parsed.NoSearch) {
    return "--no-search belongs to --library";
  }
  if (std::count(parsed.Inputs.begin(), parsed.Inputs.end(), StandardStreamName) > 1) {
    return "standard input (-) can be read only once";
  }
  if (parsed.Output && parsed.Inputs.size() > 1) {
    return "-o takes one input only; with several inputs each goes to its own .html";
  }
  if (parsed.Style == DocumentStyle::Linked) {
    if (parsed.FindTopics) return "--find-topics belongs to the classic style, not to --style linked";
    if (parsed.TocFile) return "--toc belongs to the classic style, not to --style linked";
  } else if (!parsed.Library) {
    if (parsed.RfcUrl) return "--rfc-url belongs to --style linked";
    if (parsed.FindTopics && parsed.TocFile) return "--find-topics and --toc exclude each other";
  }
  // This template check applies to every style, library runs included.
  if (parsed.RfcUrl && parsed.RfcUrl->find("{n}") == std::string::npos) {
    return "the --rfc-url template needs {n} where the RFC number goes";
  }
  return std::nullopt;
}

}  // namespace

std::optional<Arguments> ParseArguments(const std::vector<std::string>& args, std::string& error) {
  Arguments parsed;
  std::optional<std::string> style;
  std::optional<std::string> jobs;
  bool onlyInputs = false;
  for (size_t i = 0; i < args.size(); ++i) {
    std::string arg = args[i];
    // After '--', every argument is an input, even '-x' or another '--'.
    if (onlyInputs) {
      parsed.Inputs.push_back(arg);
      continue;
    }
    const std::optional<std::string> attached = SplitAttachedValue(arg);
    bool ok = true;
    // Prefers the attached value; otherwise it consumes the next argument whatever it looks like,
    // so '-o -' selects standard output. A repeated option is an error even when both values
    // agree.
    const auto takeValue = [&](std::optional<std::string>& into) {
      if (into) {
        error = "option " + arg + " given twice";
        return false;
      }
      if (attached) {
        into = attached;
      } else if (i + 1 < args.size()) {
        into = args[++i];
      } else {
        error = "option " + arg + " needs a value";
        return false;
      }
      return true;
    };
    // Returns true whenever arg is one of the names, so the matching branch is taken even on
    // error. An attached value, as in '--quiet=1', then fails through ok. Repeating a flag is
    // allowed.
    const auto isFlag = [&](std::initializer_list<const char*> names) {
      if (std::find(names.begin(), names.end(), arg) == names.end()) return false;
      if (attached) {
        error = "option " + arg + " takes no value";
        ok = false;
      }
      return true;
    };

    // '--=x' carries an attached value, so it is not the separator and ends in the unknown-option
    // branch.
    if (arg == "--" && !attached) {
      onlyInputs = true;
    } else if (isFlag({"--help", "-h"})) {
      parsed.Help = true;
    } else if (isFlag({"--version"})) {
      parsed.Version = true;
    } else if (isFlag({"--find-topics"})) {
      parsed.FindTopics = true;
    } else if (isFlag({"--quiet", "-q"})) {
      parsed.Quiet = true;
    } else if (isFlag({"--wait"})) {
      parsed.Wait = true;
    } else if (isFlag({"--no-search"})) {
      parsed.NoSearch = true;
    } else if (arg == "--style") {
      ok = takeValue(style);
    } else if (arg == "--toc") {
      ok = takeValue(parsed.TocFile);
    } else if (arg == "--rfc-url") {
      ok = takeValue(parsed.RfcUrl);
    } else if (arg == "--library") {
      ok = takeValue(parsed.Library);
    } else if (arg == "--index") {
      ok = takeValue(parsed.IndexFile);
    } else if (arg == "--errata") {
      ok = takeValue(parsed.ErrataFile);
    } else if (arg == "-o" || arg == "--output") {
      ok = takeValue(parsed.Output);
    } else if (arg == "-j" || arg == "--jobs") {
      ok = takeValue(jobs);
    } else if (arg.size() > 1 && arg[0] == '-') {
      error = "unknown option " + args[i];
      ok = false;
    } else {
      parsed.Inputs.push_back(arg);
    }
    if (!ok) return std::nullopt;
  }
  // --help and --version return before the style, jobs and combination checks, so they work with
  // no inputs or with bad values.
  if (parsed.Help || parsed.Version) return parsed;

  // 'classic' keeps the default, and any other name besides 'linked' is an error.
  if (style && *style == "linked") {
    parsed.Style = DocumentStyle::Linked;
  } else if (style && *style != "classic") {
    error = "unknown style '" + *style + "' (classic or linked)";
    return std::nullopt;
  }
  if (jobs) {
    const auto count = ParseJobs(*jobs);
    if (!count) {
      error = "--jobs needs a whole number from 1 to " + std::to_string(MaximumJobs) + ", not '" + *jobs + "'";
      return std::nullopt;
    }
    parsed.Jobs = *count;
  }
  // style.has_value() tells CheckCombination whether --style was given at all.
  if (auto reason = CheckCombination(parsed, style.has_value())) {
    error = std::move(*reason);
    return std::nullopt;
  }
  return parsed;
}

std::string DefaultOutputPath(const std::string& input) {
  // Only the file name's extension is replaced, or '.html' is added when there is none. So
  // 'docs/rfc1.txt' gives 'docs/rfc1.html', and 'dir.v2/README' gives 'dir.v2/README.html'.
  return std::filesystem::path(input).replace_extension(".html").string();
}

}  // namespace tocsmith::cli
