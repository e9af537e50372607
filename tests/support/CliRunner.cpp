/*
 * Runs a program as a child process with its three standard streams tied to files, then reads the
 * captured output back. The public functions differ only in the program, input and output path
 * they hand to RunProgram. With files instead of pipes the parent can wait first and read
 * afterwards, since the child cannot block on a full pipe.
 */
#include "tests/support/CliRunner.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "tests/support/SwfBuilder.h"

namespace trevanne::test {

namespace {

CliResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                     const std::string& stdoutPath, const std::string& input);

std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

CliResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                     const std::string& stdoutPath, const std::string& input) {
  static int serial = 0;
  const std::string tag = "cli-" + std::to_string(++serial);
  TempFile in(tag + ".in", ByteVec(input.begin(), input.end())), out(tag + ".out"),
      err(tag + ".err");
  const pid_t pid = fork();
  if (pid == 0) {
    const int fdIn = open(in.path().c_str(), O_RDONLY);
    // Opened without O_CREAT, so stdoutPath must already exist; the temporary out file is then not
    // written and reads back empty.
    const int fdOut =
        open(stdoutPath.empty() ? out.path().c_str() : stdoutPath.c_str(), O_WRONLY | O_TRUNC);
    const int fdErr = open(err.path().c_str(), O_WRONLY | O_TRUNC);
    dup2(fdIn, 0);
    dup2(fdOut, 1);
    dup2(fdErr, 2);
    std::vector<char*> argv;
    std::string name = program;
    argv.push_back(name.data());
    std::vector<std::string> copies(args);
    for (auto& a : copies) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(program.c_str(), argv.data());
    // Reached only when execv fails; _exit skips the destructors and exit handlers that the forked
    // child has in common with the parent.
    _exit(127);
  }
  int wstatus = 0;
  waitpid(pid, &wstatus, 0);
  CliResult result;
  // A signal is folded into the status as shells do: a child killed by signal 11 gives 128 + 11 =
  // 139.
  result.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
  result.out = Slurp(out.path());
  result.err = Slurp(err.path());
  return result;
}

}  // namespace

CliResult RunCli(const std::vector<std::string>& args, const std::string& input) {
  return RunProgram(TREVANNE_CLI, args, {}, input);
}

CliResult RunCliWithOutput(const std::vector<std::string>& args, const std::string& stdoutPath) {
  return RunProgram(TREVANNE_CLI, args, stdoutPath, {});
}

CliResult RunCliProgram(const std::string& program, const std::vector<std::string>& args) {
  return RunProgram(program, args, {}, {});
}

}  // namespace trevanne::test
