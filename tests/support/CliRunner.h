// Runs the built trevanne-cli with arguments and captures what it prints.
#pragma once

#include <gtest/gtest.h>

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
// The same with another copy of the program, such as one moved away from its siblings.
CliResult RunCliProgram(const std::string& program, const std::vector<std::string>& args);

// Whether stderr holds the expected text; an empty expectation means that nothing was printed
// there (a search for "" would find it in anything).
inline ::testing::AssertionResult ErrorsAre(const CliResult& r, const std::string& expected) {
  const bool ok = expected.empty() ? r.err.empty() : r.err.find(expected) != std::string::npos;
  if (ok) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "stderr was \"" << r.err << "\", expected "
                                       << (expected.empty() ? "nothing" : "\"" + expected + "\"");
}

}  // namespace trevanne::test
