/*
 * Moves settings between an IniFile and plain structs, section by section. Fixed key tables drive
 * the switches, list columns and library filters, so a reader and its writer build the same key
 * names. Defaults come from freshly constructed structs, not from what the caller's struct held,
 * so reading over a used struct resets fields whose keys are missing. The readers of preferences,
 * main and movie window settings test Failed() first and then take a built-in set of values
 * instead. RecentFiles keeps its own list in memory and touches the settings only in Read and
 * Write.
 */
#include "core/Settings.h"

#include <algorithm>
#include <array>
#include <filesystem>

namespace trevanne {
namespace {

// Section names are part of the stored format: renaming one makes the values saved under the old
// name unreachable.
constexpr char kPreferences[] = "Preferences";
constexpr char kMain[] = "Main";
constexpr char kSwf[] = "Swf";
constexpr char kPreview[] = "Preview";
constexpr char kExtract[] = "Extract";
constexpr char kRecent[] = "MRUFileList";

// A window's place: the same four keys in the main window's section and the preview's.
constexpr std::array<const char*, 4> kPlaceKeys = {"Top", "Left", "Width", "Height"};

// Works for any struct with Top, Left, Width and Height, here MainSettings and PreviewSettings.
// Each key falls back on its own, so a file holding only Left still gives a complete place.
template <class Place>
void ReadPlace(const IniFile& ini, const char* section, const Place& defaults, Place& place) {
  place.Top = ini.ReadInteger(section, "Top", defaults.Top);
  place.Left = ini.ReadInteger(section, "Left", defaults.Left);
  place.Width = ini.ReadInteger(section, "Width", defaults.Width);
  place.Height = ini.ReadInteger(section, "Height", defaults.Height);
}

template <class Place>
void WritePlace(IniFile& ini, const char* section, const Place& place) {
  ini.WriteInteger(section, "Top", place.Top);
  ini.WriteInteger(section, "Left", place.Left);
  ini.WriteInteger(section, "Width", place.Width);
  ini.WriteInteger(section, "Height", place.Height);
}

// Ties a key to its field through a pointer to member, so that one table row serves loading,
// saving and comparing.
struct BoolPref {
  const char* key;
  bool Preferences::*field;
  bool confirmation;  // one of the main window's question switches
};

// A switch of Preferences without a row here is neither loaded nor saved. The key strings are what
// existing files contain, so a changed spelling would send that switch back to its default.
constexpr BoolPref kBoolPrefs[] = {
    {"LayerSortingReversed", &Preferences::LayerSortingReversed, false},
    {"SafeASImport", &Preferences::SafeASImport, false},
    {"SupressErrorLog", &Preferences::SupressErrorLog, false},
    {"DontAllowMultiInstance", &Preferences::DontAllowMultiInstance, true},
    {"ConfirmMultiInstance", &Preferences::ConfirmMultiInstance, true},
    {"ConfirmOnCloseAll", &Preferences::ConfirmOnCloseAll, true},
    {"ConfirmOnExit", &Preferences::ConfirmOnExit, true},
    {"SaveCompressed", &Preferences::SaveCompressed, false},
    {"MaxCompress", &Preferences::MaxCompress, false},
    {"EnableASNativeComments", &Preferences::EnableASNativeComments, false},
    {"EnableOtherComments", &Preferences::EnableOtherComments, false},
    {"MXColors", &Preferences::MXColors, false},
    {"F5ModeDefault", &Preferences::F5ModeDefault, false},
    {"DEBUGACT1", &Preferences::DEBUGACT1, false},
    {"DEBUGACT2", &Preferences::DEBUGACT2, false},
    {"Support0KeyFrame", &Preferences::Support0KeyFrame, false},
    {"ShowClasses", &Preferences::ShowClasses, false},
};

// With confirmationsOnly set, the other switches in prefs keep their current values, even when the
// file failed.
void ReadBools(const IniFile& ini, bool confirmationsOnly, Preferences& prefs) {
  const Preferences defaults;
  for (const BoolPref& p : kBoolPrefs) {
    if (confirmationsOnly && !p.confirmation) continue;
    // Member access binds tighter than .*, so this means prefs.*(p.field).
    prefs.*p.field =
        ini.Failed() ? defaults.*p.field : ini.ReadBool(kPreferences, p.key, defaults.*p.field);
  }
}

void WriteBools(IniFile& ini, bool confirmationsOnly, const Preferences& prefs) {
  for (const BoolPref& p : kBoolPrefs) {
    if (!confirmationsOnly || p.confirmation) ini.WriteBool(kPreferences, p.key, prefs.*p.field);
  }
}

// Maps numbers outside the enum to Normal instead of casting them: 1 and 2 give Minimized and
// Maximized, while 0, 7 or -1 give Normal.
WindowState StateFrom(int value) {
  return value == 1   ? WindowState::Minimized
         : value == 2 ? WindowState::Maximized
                      : WindowState::Normal;
}

struct ListColumnDefaults {
  const char* name;
  std::vector<int> widths;
};

// Rows must follow the order of SwfList, because SwfWindowSettings::Column uses the enum value as
// the index. The number of widths in a row also decides how many column keys that list has in the
// file. A function-local static is built on first call, so the table is ready even for a
// SwfWindowSettings constructed during static initialization.
const std::array<ListColumnDefaults, kSwfListCount>& ListColumns() {
  static const std::array<ListColumnDefaults, kSwfListCount> lists = {{
      {"FramesListView", {56, 26, 29, 160}},
      {"LayersListView", {60, 146, 26, 100, 194}},
      {"LibraryListView", {154, 26, 119, 104, 155}},
      {"InstanceNamesListView", {138, 128, 85, 128}},
      {"FrameLabelsListView", {138, 128, 91}},
      {"ActionScriptsListView", {105, 128, 65, 126}},
      {"SpecialTagsListView", {113, 88, 73, 187}},
      {"ObjInfoListView", {92, 103}},
  }};
  return lists;
}

// Columns count from 0: list 0 with column 3 gives "FramesListViewColumn3Width", whose default is
// 160.
std::string ColumnKey(size_t list, size_t column) {
  return std::string(ListColumns()[list].name) + "Column" + std::to_string(column) + "Width";
}

// The position in this table is the index into LibraryFilters, so reordering one without the other
// would swap the filters' stored values.
constexpr const char* kLibraryFilterKeys[kLibraryFilterCount] = {
    "ShowMovieClips", "ShowButtons", "ShowGraphics", "ShowText",  "ShowBitmaps",
    "ShowSounds",     "ShowFonts",   "ShowImported", "ShowVideo",
};

}  // namespace

void ReadPreferences(const IniFile& ini, Preferences& prefs) {
  ReadBools(ini, false, prefs);
  // A hand-edited value is pulled into range rather than rejected: 40 becomes 16 and -3 becomes 0.
  prefs.IndentSize =
      ini.Failed() ? 4 : std::clamp(ini.ReadInteger(kPreferences, "IndentSize", 4), 0, 16);
}

void WritePreferences(IniFile& ini, const Preferences& prefs) {
  WriteBools(ini, false, prefs);
  ini.WriteInteger(kPreferences, "IndentSize", prefs.IndentSize);
}

// Compares two snapshots, so before must be a copy taken ahead of the edits. A switch that was
// changed and then set back counts as unchanged and is not written.
void WriteChangedPreferences(IniFile& ini, const Preferences& before, const Preferences& after) {
  for (const BoolPref& p : kBoolPrefs) {
    if (before.*p.field != after.*p.field) ini.WriteBool(kPreferences, p.key, after.*p.field);
  }
  if (before.IndentSize != after.IndentSize)
    ini.WriteInteger(kPreferences, "IndentSize", after.IndentSize);
}

void ReadConfirmations(const IniFile& ini, Preferences& prefs) {
  ReadBools(ini, true, prefs);
}

void WriteConfirmations(IniFile& ini, const Preferences& prefs) {
  WriteBools(ini, true, prefs);
}

bool ReadMainSettings(const IniFile& ini, const std::string& programFolder, MainSettings& main) {
  if (ini.Failed()) {
    // The assignment also resets State and PreviewOpen. The lines after it place the window at 0,0
    // instead of the design position 40,40 and replace the "*" folders.
    main = MainSettings();
    main.Left = main.Top = 0;
    main.Width = 640;
    main.Height = 460;
    main.OpenSwfDir = main.SaveSwfDir = programFolder;
    return false;
  }
  ReadPlace(ini, kMain, MainSettings(), main);
  // A missing key reads as 0, which is Normal.
  main.State = StateFrom(ini.ReadInteger(kMain, "WindowState", 0));
  ReadMainOptions(ini, main);
  return true;
}

// Leaves the window's place and State alone, so it can refresh the options of a window that is
// already laid out.
void ReadMainOptions(const IniFile& ini, MainSettings& main) {
  const MainSettings defaults;
  main.OpenSwfDir = ini.ReadString(kMain, "OpenSwfDir", defaults.OpenSwfDir);
  main.SaveSwfDir = ini.ReadString(kMain, "SaveSwfDir", defaults.SaveSwfDir);
  main.PreviewOpen = ini.ReadBool(kMain, "PreviewOpen", defaults.PreviewOpen);
}

void WriteMainGeometry(IniFile& ini, const MainSettings& main) {
  WritePlace(ini, kMain, main);
  // The enum's numbers are the stored form that StateFrom turns back, so they must not be
  // renumbered.
  ini.WriteInteger(kMain, "WindowState", static_cast<int>(main.State));
}

namespace {

// One key present is enough, and its value is not looked at. A file that could not be read counts
// as having none.
bool AnyKeyOf(const IniFile& ini, const char* section, const std::array<const char*, 4>& keys) {
  if (ini.Failed()) return false;
  return std::any_of(keys.begin(), keys.end(),
                     [&](const char* key) { return ini.Find(section, key).has_value(); });
}

}  // namespace

bool MainPlaceStored(const IniFile& ini) {
  return AnyKeyOf(ini, kMain, kPlaceKeys);
}

void WriteMainOptions(IniFile& ini, const MainSettings& main) {
  ini.WriteString(kMain, "OpenSwfDir", main.OpenSwfDir);
  ini.WriteString(kMain, "SaveSwfDir", main.SaveSwfDir);
  ini.WriteBool(kMain, "PreviewOpen", main.PreviewOpen);
}

// Gives each list its full set of columns. ReadSwfSettings and WriteSwfSettings take their loop
// bounds from these vectors, so a list left empty would have no widths read or written.
SwfWindowSettings::SwfWindowSettings() {
  for (size_t i = 0; i < ColumnWidths.size(); ++i) ColumnWidths[i] = ListColumns()[i].widths;
}

SwfWindowSettings SwfWindowSettings::BuiltInLayout() {
  SwfWindowSettings layout;
  // The only difference from a default-constructed object, where this column is 105 wide.
  layout.Column(SwfList::ActionScripts, 0) = 104;
  return layout;
}

bool ReadSwfSettings(const IniFile& ini, SwfWindowSettings& swf) {
  if (ini.Failed()) {
    swf = SwfWindowSettings::BuiltInLayout();
    return false;
  }
  const SwfWindowSettings d;
  swf.Width = ini.ReadInteger(kSwf, "Width", d.Width);
  swf.Height = ini.ReadInteger(kSwf, "Height", d.Height);
  // A missing key gives the default Maximized, but a stored number other than 1 or 2 gives Normal.
  swf.State = StateFrom(ini.ReadInteger(kSwf, "WindowState", static_cast<int>(d.State)));
  swf.PanelBotHeight = ini.ReadInteger(kSwf, "PanelBotHeight", d.PanelBotHeight);
  swf.PanelRightWidth = ini.ReadInteger(kSwf, "PanelRightWidth", d.PanelRightWidth);
  swf.FramesListViewWidth = ini.ReadInteger(kSwf, "FramesListViewWidth", d.FramesListViewWidth);
  for (size_t l = 0; l < swf.ColumnWidths.size(); ++l) {
    for (size_t c = 0; c < swf.ColumnWidths[l].size(); ++c) {
      // Both vectors are indexed by the same l and c, so swf must not have more columns in a list
      // than the defaults in d.
      swf.ColumnWidths[l][c] = ini.ReadInteger(kSwf, ColumnKey(l, c), d.ColumnWidths[l][c]);
    }
  }
  for (size_t f = 0; f < swf.LibraryFilters.size(); ++f) {
    swf.LibraryFilters[f] = ini.ReadBool(kSwf, kLibraryFilterKeys[f], d.LibraryFilters[f]);
  }
  // The key strings must match those in WriteSwfSettings letter for letter, otherwise a saved
  // choice would not be found again.
  swf.ShowUnmodifiedFrames = ini.ReadBool(kSwf, "ShowUmodifiedFrames", d.ShowUnmodifiedFrames);
  swf.ShowUnmodifiedLayers = ini.ReadBool(kSwf, "ShowUmodifiedLayers", d.ShowUnmodifiedLayers);
  swf.ShortDecompile = ini.ReadInteger(kSwf, "ShortDecompile", d.ShortDecompile);
  swf.ShowLongActionScripts = ini.ReadBool(kSwf, "ShowLongActionScripts", d.ShowLongActionScripts);
  swf.WordWrapActionScripts = ini.ReadBool(kSwf, "WordWrapActionScripts", d.WordWrapActionScripts);
  swf.ColorizeActionScripts = ini.ReadBool(kSwf, "ColorizeActionScripts", d.ColorizeActionScripts);
  swf.TimelineColorize = ini.ReadInteger(kSwf, "TimelineColorize", d.TimelineColorize);
  swf.PcodeMode = ini.ReadBool(kSwf, "PcodeMode", d.PcodeMode);
  swf.SaveASDir = ini.ReadString(kSwf, "SaveASDir", d.SaveASDir);
  swf.FontName = ini.ReadString(kSwf, "FontName", d.FontName);
  swf.FontHeight = ini.ReadInteger(kSwf, "FontHeight", d.FontHeight);
  swf.FontCharset = ini.ReadInteger(kSwf, "FontCharset", d.FontCharset);
  swf.FontStyle = ini.ReadInteger(kSwf, "FontStyle", d.FontStyle);
  return true;
}

// Takes the number of columns from swf itself, so its lists should keep the shape that the
// constructor gave them.
void WriteSwfSettings(IniFile& ini, const SwfWindowSettings& swf) {
  ini.WriteInteger(kSwf, "WindowState", static_cast<int>(swf.State));
  ini.WriteInteger(kSwf, "Width", swf.Width);
  ini.WriteInteger(kSwf, "Height", swf.Height);
  ini.WriteInteger(kSwf, "PanelBotHeight", swf.PanelBotHeight);
  ini.WriteInteger(kSwf, "PanelRightWidth", swf.PanelRightWidth);
  ini.WriteInteger(kSwf, "FramesListViewWidth", swf.FramesListViewWidth);
  for (size_t l = 0; l < swf.ColumnWidths.size(); ++l) {
    for (size_t c = 0; c < swf.ColumnWidths[l].size(); ++c) {
      ini.WriteInteger(kSwf, ColumnKey(l, c), swf.ColumnWidths[l][c]);
    }
  }
  for (size_t f = 0; f < swf.LibraryFilters.size(); ++f) {
    ini.WriteBool(kSwf, kLibraryFilterKeys[f], swf.LibraryFilters[f]);
  }
  ini.WriteBool(kSwf, "ShowUmodifiedFrames", swf.ShowUnmodifiedFrames);
  ini.WriteBool(kSwf, "ShowUmodifiedLayers", swf.ShowUnmodifiedLayers);
  ini.WriteBool(kSwf, "ShowLongActionScripts", swf.ShowLongActionScripts);
  ini.WriteBool(kSwf, "WordWrapActionScripts", swf.WordWrapActionScripts);
  ini.WriteBool(kSwf, "ColorizeActionScripts", swf.ColorizeActionScripts);
  ini.WriteInteger(kSwf, "TimelineColorize", swf.TimelineColorize);
  ini.WriteBool(kSwf, "PcodeMode", swf.PcodeMode);
  ini.WriteString(kSwf, "FontName", swf.FontName);
  ini.WriteInteger(kSwf, "FontHeight", swf.FontHeight);
  ini.WriteInteger(kSwf, "FontCharset", swf.FontCharset);
  ini.WriteInteger(kSwf, "FontStyle", swf.FontStyle);
}

void WriteSaveASDir(IniFile& ini, const std::string& folder) {
  ini.WriteString(kSwf, "SaveASDir", folder);
}

void ReadPreviewSettings(const IniFile& ini, PreviewSettings& preview) {
  ReadPlace(ini, kPreview, PreviewSettings(), preview);
}

bool PreviewPlaceStored(const IniFile& ini) {
  return AnyKeyOf(ini, kPreview, kPlaceKeys);
}

void WritePreviewSettings(IniFile& ini, const PreviewSettings& preview) {
  WritePlace(ini, kPreview, preview);
}

std::string ReadExtractFolder(const IniFile& ini) {
  return ini.ReadString(kExtract, "LastFolder", "");
}

void WriteExtractFolder(IniFile& ini, const std::string& folder) {
  ini.WriteString(kExtract, "LastFolder", folder);
}

// The error_code overload reports failure by returning false instead of throwing, so an
// unreachable path just counts as missing. Folders are not regular files and give false too.
bool RecentFiles::FileExists(const std::string& path) {
  std::error_code ec;
  return std::filesystem::is_regular_file(path, ec);
}

// Replaces the current entries and closes gaps: if the file under key "2" is gone, the paths of
// keys "1", "3" and "4" become the first three entries. The stored keys stay as they are until
// Write.
void RecentFiles::Read(const IniFile& ini, const ExistsFn& exists) {
  entries_.clear();
  for (int k = 1; k <= kMaxEntries; ++k) {
    const std::string path = ini.ReadString(kRecent, std::to_string(k), "");
    if (!path.empty() && exists(path)) entries_.push_back(path);
  }
}

// Paths are compared as exact strings, so two spellings of one file make two entries. Removing the
// equal entry before inserting keeps a reopened file from pushing out another: with a, b, c, d,
// adding c gives c, a, b, d, while adding e gives e, a, b, c.
void RecentFiles::Add(const std::string& path) {
  entries_.erase(std::remove(entries_.begin(), entries_.end(), path), entries_.end());
  entries_.insert(entries_.begin(), path);
  if (entries_.size() > kMaxEntries) entries_.resize(kMaxEntries);
}

void RecentFiles::Write(IniFile& ini) const {
  for (int k = 1; k <= kMaxEntries; ++k) {
    const size_t i = static_cast<size_t>(k - 1);
    if (i < entries_.size()) {
      ini.WriteString(kRecent, std::to_string(k), entries_[i]);
    } else {
      // Without this, paths from a longer earlier list would come back at the next Read. With two
      // entries, keys "1" and "2" are written and "3" and "4" deleted.
      ini.DeleteKey(kRecent, std::to_string(k));
    }
  }
}

}  // namespace trevanne
