// The command table of trevanne-cli: every command takes options and files in the same form,
// prints its help the same way and reports through the same error log.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace trevanne::cli {

// Exit statuses shared by every command.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFailed = 1;
inline constexpr int kExitUsage = 2;

struct OptionSpec {
  std::string name;       // without the leading "--"
  std::string valueName;  // empty for a switch
  std::string help;
  char shortName = 0;  // a one-letter form ("-o VALUE"), when the option has one
};

struct Invocation {
  std::string command;  // the name of the command run
  std::vector<std::string> files;
  std::map<std::string, std::string> options;  // switches map to "1"
  bool Has(const std::string& name) const { return options.count(name) != 0; }
  std::string Value(const std::string& name, const std::string& fallback = {}) const {
    auto it = options.find(name);
    return it == options.end() ? fallback : it->second;
  }
};

struct Command {
  std::string name;
  std::string summary;
  std::string arguments;  // what follows the options in the usage line
  std::vector<OptionSpec> options;
  int (*run)(const Invocation&);
};

// Every command, in the order the tool's help lists them.
const std::vector<Command>& AllCommands();

// The commands, each defined in its own unit.
Command InfoCommand();
Command SaveCommand();
Command TagsCommand();
Command DumpCommand();
Command PcodeCommand();
Command ScriptCommand();
Command ReportCommand();
Command TimelineCommand();
Command RenderCommand();
Command ExtractCommand();
Command SymbolsCommand();
Command LayersCommand();
Command ModifyCommand();
Command HexCommand();
Command PropertiesCommand();
Command ExportCommand();
Command GrepCommand();
Command RunCommand();

// A problem with what the command was told, on standard error with the pointer to its help;
// returns kExitUsage.
int UsageProblem(const char* command, const std::string& what);
// A problem of the command's own (not of the movie, which the error log reports).
void Problem(const char* command, const std::string& what);

// A whole decimal number in min..max, and nothing else.
bool ParseNumber(const std::string& text, int64_t min, int64_t max, int64_t& value);

// The parts of text between separators (one part when there is none).
std::vector<std::string> SplitAt(const std::string& text, char separator);

// Standard output as the core utilities treat it: notes the first failed write (call after a
// flush), and at the end turns one into "write error: ..." and exit status 1.
void NoteStdoutError();
// Flushes standard output and notes a failure of that flush.
void FlushStdout();
int FinishStdout(int status);

// Runs fn for each file (folders expanded, in worker processes side by side) with the error
// log flushed after each; returns the exit status.
int ForEachFile(const Invocation& inv, bool (*fn)(const std::string& file, const Invocation& inv));

}  // namespace trevanne::cli
