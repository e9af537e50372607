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
// The same with standard output going to stdoutPath (such as /dev/full); out stays empty.
CliResult RunCliWithOutput(const std::vector<std::string>& args, const std::string& stdoutPath);

}  // namespace trevanne::test
