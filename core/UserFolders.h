// Where the program keeps what belongs to the user: the settings file, the single-instance
// lock and the scratch files. TREVANNE_HOME, when set, puts all three in that one folder, so
// that tests and checks never share them with a user's own run or with each other.
#pragma once

#include <string>

namespace trevanne {

inline constexpr char kSettingsFileName[] = "zek30.ini";

// The value of TREVANNE_HOME; empty when it is unset.
std::string HomeOverride();
// TREVANNE_HOME, else $XDG_CONFIG_HOME/trevanne, else ~/.config/trevanne.
std::string ConfigFolder();
// TREVANNE_HOME, else $XDG_RUNTIME_DIR, else the system's temporary folder.
std::string RuntimeFolder();
// The settings file: in TREVANNE_HOME when set; else in the program folder when one already
// stands there (a copy of the program carried around with its settings); else in the user's
// configuration folder.
std::string SettingsFilePath(const std::string& programFolder);

}  // namespace trevanne
