// trevanne-cli COMMAND [OPTIONS] FILE...: the headless commands of Trevanne.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "cli/CliPlatform.h"
#include "cli/Commands.h"
#include "cli/FileBatch.h"
#include "cli/PlayerProgram.h"

namespace trevanne::cli {
namespace {

// Static, because FindOption returns pointers into this list that are used after the call.
const std::vector<OptionSpec>& CommonOptions() {
  static const std::vector<OptionSpec> options = {
      {"strict", "", "answer No to every question about damaged data"},
      {"ask", "", "ask each question on the terminal"},
      {"candidate", "N", "the movie to open from a projector holding several"},
      {"help", "", "show this help"},
  };
  return options;
}

void PrintOptions(std::FILE* to, const std::vector<OptionSpec>& options) {
  for (const OptionSpec& o : options) {
    // A zero shortName means no one-letter form, and an empty valueName means a flag. The
    // candidate option becomes "--candidate=N", padded to 22 columns.
    std::string left = (o.shortName ? std::string("-") + o.shortName + ", " : std::string()) +
                       "--" + o.name + (o.valueName.empty() ? "" : "=" + o.valueName);
    std::fprintf(to, "  %-22s %s\n", left.c_str(), o.help.c_str());
  }
}

// The caller picks the stream: standard output when help was asked for, standard error after bad
// usage.
void PrintToolHelp(std::FILE* to) {
  std::fprintf(to,
               "Usage: trevanne-cli COMMAND [OPTIONS] FILE...\n"
               "Reads Flash movies (SWF 1 to 6) and reports on them.\n\nCommands:\n");
  for (const Command& c : AllCommands())
    std::fprintf(to, "  %-10s %s\n", c.name.c_str(), c.summary.c_str());
  std::fprintf(to, "\nOptions of every command:\n");
  PrintOptions(to, CommonOptions());
  std::fprintf(to,
               "\nProblems go to standard error, one numbered line each. Exit status: 0 done,\n"
               "1 the command could not do its job, 2 bad usage.\n"
               "Run 'trevanne-cli COMMAND --help' for the options of a command.\n");
}

void PrintCommandHelp(const Command& c) {
  std::printf("Usage: trevanne-cli %s [OPTIONS] %s\n%s\n\nOptions:\n", c.name.c_str(),
              c.arguments.c_str(), c.summary.c_str());
  PrintOptions(stdout, c.options);
  if (TakesManyMovies(c.name)) PrintOptions(stdout, BatchOptions());
  if (WritesJson(c.name)) PrintOptions(stdout, {JsonOption()});
  PrintOptions(stdout, CommonOptions());
}

// Common options are not searched, so "-h" after a command name is unknown unless the command or
// the batch options define that letter.
const OptionSpec* FindShortOption(const Command& c, char letter) {
  for (const OptionSpec& o : c.options) {
    if (o.shortName == letter) return &o;
  }
  if (!TakesManyMovies(c.name)) return nullptr;
  for (const OptionSpec& o : BatchOptions()) {
    if (o.shortName == letter) return &o;
  }
  return nullptr;
}

// The command's own options come first, then the common ones, the batch ones and JSON, so on a
// clash of names the command's own wins.
const OptionSpec* FindOption(const Command& c, const std::string& name) {
  for (const auto* list : {&c.options, &CommonOptions()}) {
    for (const OptionSpec& o : *list) {
      if (o.name == name) return &o;
    }
  }
  if (TakesManyMovies(c.name)) {
    for (const OptionSpec& o : BatchOptions()) {
      if (o.name == name) return &o;
    }
  }
  if (WritesJson(c.name) && name == JsonOption().name) return &JsonOption();
  return nullptr;
}

std::string OptionText(const std::string& name) {
  return (name.size() == 1 ? "-" : "--") + name;
}

// Parses options (anywhere; "--" ends them) and files into inv; returns false after a usage error.
bool ParseArguments(const Command& c, int argc, char** argv, Invocation& inv, int& status) {
  bool optionsDone = false;
  // Starts at 2, past the program and command names.
  for (int i = 2; i < argc; ++i) {
    std::string arg = argv[i];
    // "-o VALUE" and "-oVALUE" stand for the long form of a command's one-letter options.
    if (!optionsDone && arg.size() >= 2 && arg[0] == '-' && arg[1] != '-') {
      const OptionSpec* spec = FindShortOption(c, arg[1]);
      if (!spec) {
        status = UsageProblem(c.name.c_str(), "unknown option " + arg);
        return false;
      }
      // If the letter o stood for an option named out, "-ox" would become "--out=x" and "-o" just
      // "--out". Letters after a flag therefore count as its value and are refused below, so flags
      // cannot be bundled.
      arg = "--" + spec->name + (arg.size() > 2 ? "=" + arg.substr(2) : "");
    }
    // A lone "-" and an empty argument are shorter than two characters and count as files, as does
    // everything after "--".
    if (optionsDone || arg.size() < 2 || arg.compare(0, 2, "--") != 0) {
      inv.files.push_back(arg);
      continue;
    }
    // Tested before the name is split off, since "--" would otherwise be looked up as an option
    // with an empty name.
    if (arg == "--") {
      optionsDone = true;
      continue;
    }
    // The first "=" splits, so a value may contain more of them. In "--candidate=3" it is at index
    // 11, which gives a name of 9 characters.
    const size_t eq = arg.find('=');
    const std::string name = arg.substr(2, eq == std::string::npos ? std::string::npos : eq - 2);
    const OptionSpec* spec = FindOption(c, name);
    if (!spec) {
      // Quotes argv[i], not arg, so the user sees a short option as typed.
      status = UsageProblem(c.name.c_str(), "unknown option " + std::string(argv[i]));
      return false;
    }
    if (spec->valueName.empty()) {
      if (eq != std::string::npos) {
        status = UsageProblem(c.name.c_str(), "option " + OptionText(name) + " takes no value");
        return false;
      }
      // Only the presence of a flag matters to Has; the "1" is a placeholder. A repeated option
      // overwrites its earlier value.
      inv.options[name] = "1";
    } else if (eq != std::string::npos) {
      inv.options[name] = arg.substr(eq + 1);
    } else if (i + 1 < argc) {
      // The next argument is taken whatever it looks like: "--candidate --strict" makes "--strict"
      // the value and leaves strict unset.
      inv.options[name] = argv[++i];
    } else {
      status = UsageProblem(c.name.c_str(), "option " + OptionText(name) + " needs a value");
      return false;
    }
  }
  return true;
}

int Main(int argc, char** argv) {
  if (argc < 2) {
    PrintToolHelp(stderr);
    return kExitUsage;
  }
  const std::string name = argv[1];
  if (name == "--help" || name == "-h" || name == "help") {
    PrintToolHelp(stdout);
    return kExitOk;
  }
  if (name == "--version") {
    std::printf("Trevanne %s\n", TREVANNE_VERSION);
    return kExitOk;
  }
#ifndef TREVANNE_HAVE_PLAYER
  // Without the built-in player this comes before the command table; if the call returns, the
  // lookup below goes on as usual.
  if (NeedsPlayerProgram(name)) HandOverToPlayerProgram(argv);
#endif
  for (const Command& c : AllCommands()) {
    if (c.name != name) continue;
    Invocation inv;
    inv.command = c.name;
    int status = kExitOk;
    if (!ParseArguments(c, argc, argv, inv, status)) return status;
    // Checked before the conflict and missing-file tests, so help needs no file.
    if (inv.Has("help")) {
      PrintCommandHelp(c);
      return kExitOk;
    }
    if (inv.Has("strict") && inv.Has("ask"))
      return UsageProblem(c.name.c_str(), "--strict and --ask exclude each other");
    if (inv.files.empty()) return UsageProblem(c.name.c_str(), "no file given");
    const AnswerPolicy policy = inv.Has("ask")      ? AnswerPolicy::Ask
                                : inv.Has("strict") ? AnswerPolicy::Strict
                                                    : AnswerPolicy::Yes;
    // The constructor installs the platform and the destructor removes it. It has to stay in this
    // scope so that it is still in place while c.run works.
    CliPlatform platform(policy);
    if (inv.Has("candidate")) {
      int64_t n = 0;
      // The upper bound makes the cast to int lossless; the lower one keeps out 0, which
      // CliPlatform reads as no choice.
      if (!ParseNumber(inv.Value("candidate"), 1, INT32_MAX, n))
        return UsageProblem(c.name.c_str(), "--candidate takes a number from 1");
      platform.SetCandidate(static_cast<int>(n));
    }
    return c.run(inv);
  }
  std::fprintf(stderr, "trevanne-cli: unknown command '%s'\n\n", name.c_str());
  PrintToolHelp(stderr);
  return kExitUsage;
}

}  // namespace
}  // namespace trevanne::cli

int main(int argc, char** argv) {
  // The command's status passes through FinishStdout, whose result becomes the exit status of the
  // process.
  return trevanne::cli::FinishStdout(trevanne::cli::Main(argc, argv));
}
