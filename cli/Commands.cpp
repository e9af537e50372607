#include "cli/Commands.h"

#include <cstdio>
#include <exception>

#include "cli/CliPlatform.h"
#include "core/ErrorManager.h"

namespace trevanne::cli {

const std::vector<Command>& AllCommands() {
  static const std::vector<Command> commands = {
      InfoCommand(),    TagsCommand(),    DumpCommand(),     PcodeCommand(),
      ScriptCommand(),  ReportCommand(),  TimelineCommand(), SaveCommand(),
      ExtractCommand(), SymbolsCommand(), LayersCommand(),   RenderCommand()};
  return commands;
}

int ForEachFile(const Invocation& inv, bool (*fn)(const std::string& file, const Invocation& inv)) {
  int status = kExitOk;
  bool first = true;
  for (const std::string& file : inv.files) {
    if (!first) std::fputc('\n', stdout);
    first = false;
    bool ok = false;
    try {
      ok = fn(file, inv);
    } catch (const MyException&) {
      ok = false;  // already in the error log
    } catch (const std::exception& e) {
      std::fprintf(stderr, "%s\n", e.what());
      ok = false;
    }
    std::fflush(stdout);
    FlushErrorLog();
    if (!ok) status = kExitFailed;
  }
  return status;
}

}  // namespace trevanne::cli
