// What the library's command-line tests start from: a sandbox with an
// inputs folder "in", and a library built from it.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "cli_runner.h"

namespace tocsmith::cli::testing {

class LibraryTest : public ::testing::Test {
 protected:
  LibraryTest() { std::filesystem::create_directory(sandbox_.File("in")); }
  // A file of the inputs' folder.
  std::string In(const std::string& name) const { return sandbox_.File("in/" + name); }
  // A file of the library `site` (the folder itself for an empty name).
  std::string Site(const std::string& name = "", const std::string& site = "site") const {
    return sandbox_.File(site + "/" + name);
  }
  // tocsmith-cli --library SITE -j 2 EXTRA... IN
  CliResult Build(std::vector<std::string> extra = {}, const std::string& site = "site",
                  const std::string& in = "in") const {
    std::vector<std::string> args = {"--library", site, "-j", "2"};
    args.insert(args.end(), extra.begin(), extra.end());
    args.push_back(in);
    return sandbox_.Run(args);
  }

  CliSandbox sandbox_;
};

}  // namespace tocsmith::cli::testing
