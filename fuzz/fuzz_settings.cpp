// Arbitrary bytes as the settings file: every section's reader and writer must cope, and what
// a writer puts in must read back the same, whatever else the file holds.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/IniFile.h"
#include "core/Settings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace trevanne;
  if (size > IniFile::kMaxBytes) return 0;
  IniFile ini;
  ini.Parse(std::string(reinterpret_cast<const char*>(data), size));
  Preferences prefs;
  ReadPreferences(ini, prefs);
  MainSettings main;
  ReadMainSettings(ini, "/p", main);
  SwfWindowSettings swf;
  ReadSwfSettings(ini, swf);
  RecentFiles recent;
  recent.Read(ini, [](const std::string&) { return true; });

  prefs.MaxCompress = !prefs.MaxCompress;
  main.OpenSwfDir = "/movies\r\n[Main]";
  WritePreferences(ini, prefs);
  WriteMainOptions(ini, main);
  WriteSwfSettings(ini, swf);
  recent.Write(ini);

  IniFile back;
  back.Parse(ini.Text());
  Preferences prefsBack;
  ReadPreferences(back, prefsBack);
  MainSettings mainBack;
  ReadMainSettings(back, "/p", mainBack);
  if (prefsBack.MaxCompress != prefs.MaxCompress || prefsBack.IndentSize != prefs.IndentSize ||
      mainBack.OpenSwfDir != "/movies[Main]") {
    std::abort();
  }
  return 0;
}
