// Runs the built trevanne-cli with arguments and captures what it prints.
#pragma once

#include <string>
#include <vector>

namespace trevanne::test {

struct CliResult {
  int status = -1;
  std::string out;
  std::string err;
};

CliResult RunCli(const std::vector<std::string>& args, const std::string& input = {});

}  // namespace trevanne::test
