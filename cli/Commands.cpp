/*
 * Holds the table of commands and the helpers they share for parsing option text, reporting
 * problems and closing standard output. AllCommands builds its list on the first call and returns
 * the same one afterwards. The output helpers share stdoutErrno: NoteStdoutError records a failure
 * there, and FinishStdout turns it into the final exit status, so it has to run after the last
 * output.
 */
#include "cli/Commands.h"

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <exception>

#include "cli/CliPlatform.h"
#include "cli/FileBatch.h"
#include "core/ErrorManager.h"

namespace trevanne::cli {

const std::vector<Command>& AllCommands() {
  static const std::vector<Command> commands = {
      InfoCommand(),       TagsCommand(),     DumpCommand(),   PcodeCommand(),   ScriptCommand(),
      ReportCommand(),     TimelineCommand(), SaveCommand(),   ExtractCommand(), SymbolsCommand(),
      ExportCommand(),     LayersCommand(),   RenderCommand(), ModifyCommand(),  HexCommand(),
      PropertiesCommand(), GrepCommand(),     RunCommand()};
  return commands;
}

int UsageProblem(const char* command, const std::string& what) {
  std::fprintf(stderr, "trevanne-cli %s: %s\nRun 'trevanne-cli %s --help' for usage.\n", command,
               what.c_str(), command);
  return kExitUsage;
}

void Problem(const char* command, const std::string& what) {
  std::fprintf(stderr, "trevanne-cli %s: %s\n", command, what.c_str());
}

std::vector<std::string> SplitAt(const std::string& text, char separator) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (;;) {
    const size_t at = text.find(separator, start);
    // Empty parts are kept: "a,,b" gives "a", "" and "b", and empty text gives one empty part.
    parts.push_back(text.substr(start, at == std::string::npos ? std::string::npos : at - start));
    if (at == std::string::npos) return parts;
    start = at + 1;
  }
}

bool ParseNumber(const std::string& text, int64_t min, int64_t max, int64_t& value) {
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  // Testing ptr against end refuses trailing text such as "12x". By then value may already hold
  // 12, so callers must not use it after false.
  return ec == std::errc() && ptr == end && value >= min && value <= max;
}

namespace {
int stdoutErrno = 0;
}  // namespace

void NoteStdoutError() {
  // The first error stays, whatever fails later. EIO stands in when the stream is marked failed
  // but errno is 0.
  if (stdoutErrno == 0 && std::ferror(stdout)) stdoutErrno = errno != 0 ? errno : EIO;
}

void FlushStdout() {
  errno = 0;
  std::fflush(stdout);
  NoteStdoutError();
}

int FinishStdout(int status) {
  errno = 0;
  if (std::fflush(stdout) != 0) NoteStdoutError();
  NoteStdoutError();
  if (stdoutErrno == 0) return status;
  std::fprintf(stderr, "write error: %s\n", std::strerror(stdoutErrno));
  return kExitFailed;
}

int ForEachFile(const Invocation& inv, bool (*fn)(const std::string& file, const Invocation& inv)) {
  return RunFileBatch(inv, fn);
}

}  // namespace trevanne::cli
