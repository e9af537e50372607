// Running a command over many movies: folders expanded to the files in them, the files read in
// worker processes side by side, and the results printed in the order of the inputs, each
// movie's output and problems exactly as a run over that movie alone prints them.
#pragma once

#include <string>
#include <vector>

#include "cli/Commands.h"

namespace trevanne::cli {

using FileFn = bool (*)(const std::string& file, const Invocation& inv);

// -r, --include and -j, for the commands that read movies one after another.
const std::vector<OptionSpec>& BatchOptions();
bool TakesManyMovies(const std::string& command);
// --json, for the commands that can write one JSON object per movie.
const OptionSpec& JsonOption();
bool WritesJson(const std::string& command);

// The files to read: named files as given, folders (with -r) as the files under them whose name
// matches --include, in name order. A folder that cannot be read is reported and sets failed.
std::vector<std::string> ExpandInputs(const Invocation& inv, bool& failed);

// Runs fn over the inputs of inv; returns kExitFailed when any movie failed.
int RunFileBatch(const Invocation& inv, FileFn fn);

}  // namespace trevanne::cli
