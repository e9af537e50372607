// The folder of this process for scratch files (extracted movies, preview files). It is made
// on first use, private to the process, and removed with everything in it when the process
// ends, so that two running instances never share a scratch file. It lies in TREVANNE_HOME
// when that is set, else in the system's temporary folder.
#pragma once

#include <string>

namespace trevanne {

// The folder's path, without a trailing "/".
const std::string& ScratchFolder();

// ScratchFolder() + "/" + name.
std::string ScratchPath(const std::string& name);

}  // namespace trevanne
