// The sections of the settings file and what each window keeps in it: the behaviour switches,
// the main window's layout and dialog folders, the movie window's template layout and view
// options, the preview window's place, the batch dialogs' folder and the recent files.
// Each reader takes the keys' defaults for missing or unreadable keys, and its built-in
// defaults when the file as a whole could not be read.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "core/IniFile.h"
#include "core/Preferences.h"

namespace trevanne {

// "Preferences": every switch, IndentSize clamped to 0..16.
void ReadPreferences(const IniFile& ini, Preferences& prefs);
void WritePreferences(IniFile& ini, const Preferences& prefs);
// Only the keys whose value differs between before and after: another instance's answers to
// the keys this one left alone stay in the file.
void WriteChangedPreferences(IniFile& ini, const Preferences& before, const Preferences& after);
// The four switches of the main window's questions, re-read before and written after each.
void ReadConfirmations(const IniFile& ini, Preferences& prefs);
void WriteConfirmations(IniFile& ini, const Preferences& prefs);

enum class WindowState { Normal = 0, Minimized = 1, Maximized = 2 };

// "Main".
struct MainSettings {
  static constexpr int kDesignLeft = 40, kDesignTop = 40;
  static constexpr int kDesignWidth = 640, kDesignHeight = 440;

  int Left = kDesignLeft, Top = kDesignTop, Width = kDesignWidth, Height = kDesignHeight + 20;
  WindowState State = WindowState::Normal;
  std::string OpenSwfDir = "*", SaveSwfDir = "*";  // "*": the dialog keeps its own folder
  bool PreviewOpen = false;
};

// Returns false, having set the built-in layout (0,0, 640x460, both folders the program's),
// when the file could not be read.
bool ReadMainSettings(const IniFile& ini, const std::string& programFolder, MainSettings& main);
void WriteMainGeometry(IniFile& ini, const MainSettings& main);
// Whether the main window's place was ever stored; without it the window takes its first-start
// place.
bool MainPlaceStored(const IniFile& ini);
// The keys that are also written around the preferences dialog: the folders and PreviewOpen.
void WriteMainOptions(IniFile& ini, const MainSettings& main);
void ReadMainOptions(const IniFile& ini, MainSettings& main);

// The list views of a movie window whose column widths "Swf" keeps, in key order.
enum class SwfList {
  Frames,
  Layers,
  Library,
  InstanceNames,
  FrameLabels,
  ActionScripts,
  SpecialTags,
  ObjInfo
};
inline constexpr int kSwfListCount = 8;
inline constexpr int kLibraryFilterCount = 9;

// "Swf": the template every new movie window starts from.
struct SwfWindowSettings {
  int Width = 520, Height = 440;
  // Until a layout is saved as the default, movie windows fill the main window's workspace.
  WindowState State = WindowState::Maximized;
  int PanelBotHeight = 183, PanelRightWidth = 211, FramesListViewWidth = 182;
  std::array<std::vector<int>, kSwfListCount> ColumnWidths;
  // ShowMovieClips, ShowButtons, ShowGraphics, ShowText, ShowBitmaps, ShowSounds, ShowFonts,
  // ShowImported, ShowVideo.
  std::array<bool, kLibraryFilterCount> LibraryFilters{true, true, true, true, true,
                                                       true, true, true, true};
  bool ShowUnmodifiedFrames = true, ShowUnmodifiedLayers = true;
  int ShortDecompile = 5;
  bool ShowLongActionScripts = true, WordWrapActionScripts = true, ColorizeActionScripts = true;
  int TimelineColorize = 0;  // 0 animations, 1 symbol types
  bool PcodeMode = false;
  std::string SaveASDir;  // "*": the script save dialog keeps its own folder
  std::string FontName = "Courier New";
  int FontHeight = -12;  // negative: character height in pixels
  int FontCharset = 1;
  int FontStyle = 0;  // bold 1, italic 2, underline 4, strike-out 8

  SwfWindowSettings();
  // What a window uses when the file could not be read: the defaults with the script list's
  // first column 104 wide (the window is then placed at 0,0).
  static SwfWindowSettings BuiltInLayout();
  int& Column(SwfList list, int column) {
    return ColumnWidths[static_cast<size_t>(list)][static_cast<size_t>(column)];
  }
};

bool ReadSwfSettings(const IniFile& ini, SwfWindowSettings& swf);
// Every key but ShortDecompile (read only) and SaveASDir, WindowState first.
void WriteSwfSettings(IniFile& ini, const SwfWindowSettings& swf);
// Written by a movie window when it goes.
void WriteSaveASDir(IniFile& ini, const std::string& folder);

// "Preview".
struct PreviewSettings {
  static constexpr int kDesignLeft = 100, kDesignTop = 100;
  int Left = kDesignLeft, Top = kDesignTop, Width = 290, Height = 295;
};
void ReadPreviewSettings(const IniFile& ini, PreviewSettings& preview);
void WritePreviewSettings(IniFile& ini, const PreviewSettings& preview);
// Whether the preview's place was ever stored.
bool PreviewPlaceStored(const IniFile& ini);

// "Extract": the last target folder of both batch dialogs.
std::string ReadExtractFolder(const IniFile& ini);
void WriteExtractFolder(IniFile& ini, const std::string& folder);

// "MRUFileList": up to four paths, newest first.
class RecentFiles {
 public:
  static constexpr int kMaxEntries = 4;
  using ExistsFn = std::function<bool(const std::string&)>;

  // Keys "1" to "4" in order, keeping only the paths whose file still exists.
  void Read(const IniFile& ini, const ExistsFn& exists = FileExists);
  // Moves path to the top (an equal entry goes first), at most four stay.
  void Add(const std::string& path);
  // Keys "1" to "4" with the entries; the keys beyond them are deleted.
  void Write(IniFile& ini) const;

  const std::vector<std::string>& Entries() const { return entries_; }
  static bool FileExists(const std::string& path);

 private:
  std::vector<std::string> entries_;
};

}  // namespace trevanne
