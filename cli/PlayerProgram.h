// The commands that draw or play (render, run, export) need the player engine and with it Qt,
// whose libraries cost a movie-reading command more to load than most movies take to read. So
// trevanne-cli itself is built without them and hands those commands to trevanne-cli-player,
// the same tool with the player engine, installed beside it.
#pragma once

#include <string>

namespace trevanne::cli {

// The name of the program that holds the player engine, looked for in trevanne-cli's folder.
inline constexpr const char* kPlayerProgramName = "trevanne-cli-player";

bool NeedsPlayerProgram(const std::string& command);

// Replaces this process with the player program, given the same arguments. Returns only when
// that program is not there or cannot be started: the caller then runs the command's own
// fallback, which says that the player is unavailable.
void HandOverToPlayerProgram(char** argv);

}  // namespace trevanne::cli
