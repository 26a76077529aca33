#include "arguments.h"

#include <filesystem>

namespace tocsmith::cli {

std::optional<Arguments> ParseArguments(const std::vector<std::string>& args, std::string& error) {
  Arguments parsed;
  bool onlyInputs = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    const auto takeValue = [&](std::optional<std::string>& into) {
      if (i + 1 >= args.size()) {
        error = "option " + arg + " needs a value";
        return false;
      }
      if (into) {
        error = "option " + arg + " given twice";
        return false;
      }
      into = args[++i];
      return true;
    };
    if (onlyInputs) {
      parsed.Inputs.push_back(arg);
    } else if (arg == "--") {
      onlyInputs = true;
    } else if (arg == "--help" || arg == "-h") {
      parsed.Help = true;
    } else if (arg == "--version") {
      parsed.Version = true;
    } else if (arg == "--style") {
      std::optional<std::string> style;
      if (!takeValue(style)) return std::nullopt;
      if (*style == "linked") parsed.DocumentStyle = Style::Linked;
      else if (*style != "classic") {
        error = "unknown style " + *style + " (classic or linked)";
        return std::nullopt;
      }
    } else if (arg == "--rfc-url") {
      if (!takeValue(parsed.RfcUrl)) return std::nullopt;
    } else if (arg == "--find-topics") {
      parsed.FindTopics = true;
    } else if (arg == "--toc") {
      if (!takeValue(parsed.TocFile)) return std::nullopt;
    } else if (arg == "-o" || arg == "--output") {
      if (!takeValue(parsed.Output)) return std::nullopt;
    } else if (arg.size() > 1 && arg[0] == '-') {
      error = "unknown option " + arg;
      return std::nullopt;
    } else {
      parsed.Inputs.push_back(arg);
    }
  }
  if (parsed.Help || parsed.Version) return parsed;
  if (parsed.Inputs.empty()) {
    error = "no input file given";
    return std::nullopt;
  }
  if (parsed.Output && parsed.Inputs.size() > 1) {
    error = "-o takes one input only; with several inputs each goes to its own .html";
    return std::nullopt;
  }
  if (parsed.FindTopics && parsed.TocFile) {
    error = "--find-topics and --toc exclude each other";
    return std::nullopt;
  }
  return parsed;
}

std::string DefaultOutputPath(const std::string& input) {
  return std::filesystem::path(input).replace_extension(".html").string();
}

}  // namespace tocsmith::cli
