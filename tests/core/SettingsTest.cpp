/*
 * Checks how settings travel between typed structs and an IniFile, how the recent file list is
 * kept, and where the settings file is looked for. Most tests parse ini text in memory or write
 * into an empty IniFile, then compare its text or read it back into a fresh struct. A reader
 * overwrites the fields it covers, with a default where the key is missing. An unreadable file has
 * defaults of its own, which can differ from those for missing keys.
 */
#include "core/Settings.h"

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "core/UserFolders.h"
#include "tests/support/SwfBuilder.h"

namespace trevanne {
namespace {

IniFile Parsed(const std::string& text) {
  IniFile ini;
  ini.Parse(text);
  return ini;
}

IniFile FailedFile() {
  IniFile ini("/");  // a folder: present but not readable as a file
  ini.Load();
  return ini;
}

TEST(SettingsTest, PreferencesTakeTheKeysDefaultsAndClampTheIndent) {
  Preferences prefs;
  prefs.SafeASImport = false;  // overwritten by the default of the missing key
  // Section names match without regard to case, and a nonzero number such as 7 counts as true
  // while text that is no number gives false. IndentSize is held to 0 to 16, so 40 becomes 16.
  ReadPreferences(Parsed("[preferences]\nLayerSortingReversed=1\nMXColors=0\nIndentSize=40\n"
                         "ConfirmOnExit=7\nMaxCompress=junk\n"),
                  prefs);
  EXPECT_TRUE(prefs.LayerSortingReversed);
  EXPECT_FALSE(prefs.MXColors);
  EXPECT_TRUE(prefs.SafeASImport);
  EXPECT_TRUE(prefs.ConfirmOnExit);
  EXPECT_FALSE(prefs.MaxCompress);
  EXPECT_EQ(prefs.IndentSize, 16);
  ReadPreferences(Parsed("[Preferences]\nIndentSize=-3\n"), prefs);
  EXPECT_EQ(prefs.IndentSize, 0);
  // Set by the first read, this falls back to its default because the second text lacks the key.
  EXPECT_FALSE(prefs.LayerSortingReversed);
}

TEST(SettingsTest, PreferencesRoundTripAsOnesAndZeros) {
  Preferences prefs;
  prefs.SupressErrorLog = true;
  prefs.SaveCompressed = false;
  prefs.DEBUGACT2 = true;
  prefs.IndentSize = 2;
  IniFile ini;
  WritePreferences(ini, prefs);
  EXPECT_EQ(ini.ReadString("Preferences", "SupressErrorLog", ""), "1");
  EXPECT_EQ(ini.ReadString("Preferences", "SaveCompressed", ""), "0");
  EXPECT_EQ(ini.ReadString("Preferences", "Support0KeyFrame", ""), "0");
  Preferences back;
  ReadPreferences(ini, back);
  EXPECT_TRUE(back.SupressErrorLog);
  EXPECT_FALSE(back.SaveCompressed);
  EXPECT_TRUE(back.DEBUGACT2);
  EXPECT_EQ(back.IndentSize, 2);
}

TEST(SettingsTest, TheConfirmationKeysAloneAreReadAndWrittenAroundAQuestion) {
  Preferences prefs;
  prefs.SupressErrorLog = true;
  ReadConfirmations(Parsed("[Preferences]\nConfirmOnExit=0\nDontAllowMultiInstance=1\n"
                           "SupressErrorLog=0\n"),
                    prefs);
  EXPECT_FALSE(prefs.ConfirmOnExit);
  EXPECT_TRUE(prefs.DontAllowMultiInstance);
  EXPECT_TRUE(prefs.ConfirmOnCloseAll);
  EXPECT_TRUE(prefs.SupressErrorLog);  // not one of the four
  IniFile ini;
  WriteConfirmations(ini, prefs);
  // Exactly the four keys are written, in this order, so a preference like SupressErrorLog does
  // not slip into the file.
  EXPECT_EQ(ini.Text(),
            "[Preferences]\nDontAllowMultiInstance=1\nConfirmMultiInstance=1\n"
            "ConfirmOnCloseAll=1\nConfirmOnExit=0\n");
}

TEST(SettingsTest, AFileThatCannotBeReadGivesTheBuiltInDefaults) {
  const IniFile failed = FailedFile();
  ASSERT_TRUE(failed.Failed());
  Preferences prefs;
  prefs.MXColors = false;
  prefs.IndentSize = 9;
  ReadPreferences(failed, prefs);
  EXPECT_TRUE(prefs.MXColors);
  EXPECT_EQ(prefs.IndentSize, 4);

  MainSettings main;
  // The result is false, yet main is still filled: the size becomes 640 by 460 and both folders
  // the program folder. An empty but readable file gives sizes based on the design values and "*"
  // instead, as the next test shows.
  EXPECT_FALSE(ReadMainSettings(failed, "/opt/trevanne", main));
  EXPECT_EQ(main.Left, 0);
  EXPECT_EQ(main.Top, 0);
  EXPECT_EQ(main.Width, 640);
  EXPECT_EQ(main.Height, 460);
  EXPECT_EQ(main.OpenSwfDir, "/opt/trevanne");
  EXPECT_EQ(main.SaveSwfDir, "/opt/trevanne");

  SwfWindowSettings swf;
  // Stale values show that the failed read resets fields rather than skipping them.
  swf.PcodeMode = true;
  swf.SaveASDir = "/x";
  EXPECT_FALSE(ReadSwfSettings(failed, swf));
  EXPECT_EQ(swf.Column(SwfList::ActionScripts, 0), 104);
  EXPECT_FALSE(swf.PcodeMode);
  EXPECT_EQ(swf.SaveASDir, "");
}

TEST(SettingsTest, MainWindowKeysAndDefaults) {
  MainSettings main;
  ASSERT_TRUE(ReadMainSettings(Parsed(""), "/p", main));
  EXPECT_EQ(main.Left, MainSettings::kDesignLeft);
  EXPECT_EQ(main.Width, MainSettings::kDesignWidth);
  // Unlike left and width, the default height is 20 above the design value.
  EXPECT_EQ(main.Height, MainSettings::kDesignHeight + 20);
  EXPECT_EQ(main.State, WindowState::Normal);
  EXPECT_EQ(main.OpenSwfDir, "*");
  EXPECT_FALSE(main.PreviewOpen);

  main = {10, 20, 800, 600, WindowState::Maximized, "/movies", "/out", true};
  IniFile ini;
  // Geometry and options are written separately but share the [Main] section; maximised is stored
  // as 2.
  WriteMainGeometry(ini, main);
  WriteMainOptions(ini, main);
  EXPECT_EQ(ini.Text(),
            "[Main]\nTop=20\nLeft=10\nWidth=800\nHeight=600\nWindowState=2\n"
            "OpenSwfDir=/movies\nSaveSwfDir=/out\nPreviewOpen=1\n");
  MainSettings back;
  ReadMainSettings(ini, "/p", back);
  EXPECT_EQ(back.Top, 20);
  EXPECT_EQ(back.Height, 600);
  EXPECT_EQ(back.State, WindowState::Maximized);
  EXPECT_EQ(back.SaveSwfDir, "/out");
  EXPECT_TRUE(back.PreviewOpen);
}

TEST(SettingsTest, SwfTemplateKeysRoundTrip) {
  SwfWindowSettings swf;
  EXPECT_EQ(swf.Column(SwfList::Layers, 4), 194);
  EXPECT_EQ(swf.Column(SwfList::ObjInfo, 1), 103);
  swf.State = WindowState::Maximized;
  swf.Column(SwfList::FrameLabels, 2) = 77;
  // Filter 8 is stored under the key ShowVideo.
  swf.LibraryFilters[8] = false;
  swf.ShowUnmodifiedLayers = false;
  swf.TimelineColorize = 1;
  swf.FontName = "DejaVu Sans Mono";
  swf.FontStyle = 1 | 8;
  swf.ShortDecompile = 9;
  swf.SaveASDir = "/scripts";
  IniFile ini;
  WriteSwfSettings(ini, swf);
  EXPECT_EQ(ini.Text().rfind("[Swf]\nWindowState=2\nWidth=520\n", 0), 0u);
  EXPECT_EQ(ini.ReadString("Swf", "FrameLabelsListViewColumn2Width", ""), "77");
  EXPECT_EQ(ini.ReadString("Swf", "ShowVideo", ""), "0");
  // The key text differs from the field name and has to stay as it is for stored settings to be
  // found.
  EXPECT_EQ(ini.ReadString("Swf", "ShowUmodifiedLayers", ""), "0");
  // WriteSwfSettings leaves these two keys out although ReadSwfSettings reads them, so the test
  // adds them by separate calls before reading back.
  EXPECT_FALSE(ini.Find("Swf", "ShortDecompile").has_value());
  EXPECT_FALSE(ini.Find("Swf", "SaveASDir").has_value());
  WriteSaveASDir(ini, "/scripts");
  ini.WriteInteger("Swf", "ShortDecompile", 9);

  SwfWindowSettings back;
  ASSERT_TRUE(ReadSwfSettings(ini, back));
  EXPECT_EQ(back.State, WindowState::Maximized);
  EXPECT_EQ(back.ColumnWidths, swf.ColumnWidths);
  EXPECT_EQ(back.LibraryFilters, swf.LibraryFilters);
  EXPECT_FALSE(back.ShowUnmodifiedLayers);
  EXPECT_EQ(back.TimelineColorize, 1);
  EXPECT_EQ(back.FontName, "DejaVu Sans Mono");
  EXPECT_EQ(back.FontStyle, 9);
  EXPECT_EQ(back.FontHeight, -12);
  EXPECT_EQ(back.ShortDecompile, 9);
  EXPECT_EQ(back.SaveASDir, "/scripts");
}

// Without a stored place a window takes its first-start place; any one key of it counts.
TEST(SettingsTest, AWindowsPlaceCountsAsStoredByAnyOfItsKeys) {
  // Only keys of the place count, and only in the window's own section: OpenSwfDir in [Main] and
  // Width in [Swf] leave both answers false.
  const struct {
    const char* what;
    IniFile ini;
    bool main, preview;
  } cases[] = {
      {"no file", Parsed(""), false, false},
      {"unreadable", FailedFile(), false, false},
      {"other keys only", Parsed("[Main]\nOpenSwfDir=/m\n[Swf]\nWidth=5\n"), false, false},
      {"the main window's width", Parsed("[main]\nwidth=700\n"), true, false},
      {"the preview's top", Parsed("[Preview]\nTop=3\n"), false, true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(MainPlaceStored(c.ini), c.main) << c.what;
    EXPECT_EQ(PreviewPlaceStored(c.ini), c.preview) << c.what;
  }
}

TEST(SettingsTest, MovieWindowsOpenMaximisedUntilAStateIsSaved) {
  SwfWindowSettings swf;
  ASSERT_TRUE(ReadSwfSettings(Parsed("[Swf]\nWidth=600\n"), swf));
  // A stored width alone does not imply a normal window; only a WindowState key overrides the
  // maximised default.
  EXPECT_EQ(swf.State, WindowState::Maximized);
  ASSERT_TRUE(ReadSwfSettings(Parsed("[Swf]\nWindowState=0\n"), swf));
  EXPECT_EQ(swf.State, WindowState::Normal);
}

TEST(SettingsTest, PreviewAndExtractSections) {
  PreviewSettings preview;
  ReadPreviewSettings(Parsed("[Preview]\nTop=5\n"), preview);
  EXPECT_EQ(preview.Top, 5);
  EXPECT_EQ(preview.Left, PreviewSettings::kDesignLeft);
  EXPECT_EQ(preview.Width, 290);
  EXPECT_EQ(preview.Height, 295);
  IniFile ini;
  preview.Width = 400;
  WritePreviewSettings(ini, preview);
  WriteExtractFolder(ini, "/batch out");
  PreviewSettings back;
  ReadPreviewSettings(ini, back);
  EXPECT_EQ(back.Width, 400);
  EXPECT_EQ(ReadExtractFolder(ini), "/batch out");
  EXPECT_EQ(ReadExtractFolder(Parsed("")), "");
}

TEST(RecentFilesTest, ReadingKeepsOnlyFilesThatStillExistInOrder) {
  const std::set<std::string> present = {"/a.swf", "/c.swf", "/d.swf"};
  RecentFiles recent;
  // The test for existence is passed in, so no real files are needed. Dropped entries leave no
  // gap: /c.swf moves from key 3 to second place.
  recent.Read(Parsed("[MRUFileList]\n1=/a.swf\n2=/gone.swf\n3=/c.swf\n4=/d.swf\n5=/e.swf\n"),
              [&](const std::string& p) { return present.count(p) != 0; });
  EXPECT_EQ(recent.Entries(), (std::vector<std::string>{"/a.swf", "/c.swf", "/d.swf"}));
}

TEST(RecentFilesTest, AddingMovesToTheTopOnceAndKeepsFour) {
  RecentFiles recent;
  for (const char* p : {"/1", "/2", "/3", "/4", "/5"}) recent.Add(p);
  EXPECT_EQ(recent.Entries(), (std::vector<std::string>{"/5", "/4", "/3", "/2"}));
  // A known name moves up instead of being repeated, and the others keep their order.
  recent.Add("/3");
  EXPECT_EQ(recent.Entries(), (std::vector<std::string>{"/3", "/5", "/4", "/2"}));
  recent.Add("/3");
  EXPECT_EQ(recent.Entries().size(), 4u);
  recent.Add("/3/");  // an exact comparison: another text is another entry
  EXPECT_EQ(recent.Entries(), (std::vector<std::string>{"/3/", "/3", "/5", "/4"}));
}

TEST(RecentFilesTest, WritingDeletesTheKeysBeyondTheEntries) {
  IniFile ini = Parsed("[MRUFileList]\n1=/old1\n2=/old2\n3=/old3\n4=/old4\n");
  // Two entries replace keys 1 and 2, newest first; keys 3 and 4 must go, or the old names could
  // return at the next read.
  RecentFiles recent;
  recent.Add("/b");
  recent.Add("/a");
  recent.Write(ini);
  EXPECT_EQ(ini.Text(), "[MRUFileList]\n1=/a\n2=/b\n");
}

// Sets an environment variable for one scope and puts the old value back.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    // The value is copied because setenv may invalidate the pointer that getenv returned.
    if (const char* old = std::getenv(name)) old_ = old;
    value ? setenv(name, value, 1) : unsetenv(name);
  }
  ~ScopedEnv() { old_.empty() ? unsetenv(name_) : setenv(name_, old_.c_str(), 1); }

 private:
  // Only the pointer is kept, so the name must outlive the object, as a string literal does.
  const char* name_;
  std::string old_;
};

TEST(UserFoldersTest, WhereTheSettingsFileLives) {
  test::TempFile portable("zek30.ini", {});
  const std::string programFolder = std::filesystem::path(portable.path()).parent_path().string();
  {
    ScopedEnv home("TREVANNE_HOME", "/tmp/th");
    EXPECT_EQ(SettingsFilePath(programFolder), "/tmp/th/zek30.ini");
    EXPECT_EQ(RuntimeFolder(), "/tmp/th");
  }
  // TREVANNE_HOME wins over the program folder, so it must be unset for the lower places to be
  // reached.
  ScopedEnv home("TREVANNE_HOME", nullptr);
  ScopedEnv config("XDG_CONFIG_HOME", "/tmp/cfg");
  EXPECT_EQ(SettingsFilePath(programFolder), portable.path());
  // No zek30.ini lies in that folder, so the path falls back to the configuration folder.
  EXPECT_EQ(SettingsFilePath("/no/such/folder"), "/tmp/cfg/trevanne/zek30.ini");
}

}  // namespace
}  // namespace trevanne
