/*
 * Exercises the ini text model and the file wrapper around it. The first four tests stay in
 * memory: they parse literal text, then compare lookups, typed reads and the full text after
 * edits. The fixture tests run SettingsFile against a file on disk, where Update loads the current
 * text, applies the edit it is given and writes the result. They compare the file's own bytes, so
 * that an unwanted change to another line, or a write that should have been refused, shows up.
 */
#include "core/IniFile.h"

#include <sys/stat.h>

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "tests/support/SwfBuilder.h"

namespace trevanne {
namespace {

std::string FileText(const std::string& path) {
  const test::ByteVec bytes = test::ReadFileBytes(path);
  return std::string(bytes.begin(), bytes.end());
}

test::ByteVec TextBytes(const std::string& text) {
  return test::ByteVec(text.begin(), text.end());
}

TEST(IniFileTest, FindsSectionsAndKeysWithoutRegardToCaseAndTakesValuesAsTheyStand) {
  IniFile ini;
  ini.Parse(
      "; a comment=1\n"
      "[main]\n"
      "  top = 12 \n"
      "OpenSwfDir=/home/a b/movies, \"old\"\n"
      "Width=\n"
      "Top=99\n"
      "[Other]\n"
      "Top=7\n");
  EXPECT_EQ(ini.ReadInteger("Main", "Top", -1), 12);  // the first of two equal keys
  // The value is what follows the first equals sign up to the line end, so inner spaces, the comma
  // and the quotes all come through.
  EXPECT_EQ(ini.ReadString("MAIN", "openswfdir", ""), "/home/a b/movies, \"old\"");
  EXPECT_EQ(ini.ReadString("Main", "Width", "x"), "");
  // A key with nothing after the equals sign counts as present for ReadString, which returns ""
  // and not "x", but empty text is no number, so ReadInteger returns the fallback 640.
  EXPECT_EQ(ini.ReadInteger("Main", "Width", 640), 640);
  EXPECT_EQ(ini.ReadInteger("other", "TOP", -1), 7);
  EXPECT_EQ(ini.ReadString("Main", "Missing", "fallback"), "fallback");
  EXPECT_EQ(ini.ReadString("Nowhere", "Top", "fallback"), "fallback");
  // The comment line contains an equals sign and stands before the first section, so a careless
  // parser would store it as key "; a comment" in section "".
  EXPECT_FALSE(ini.Find("", "; a comment").has_value());
}

TEST(IniFileTest, IntegersAndBooleans) {
  struct Case {
    const char* value;
    int asInteger;  // fallback 42
    bool asBool;    // fallback true
  };
  // A value counts as an integer only if the whole text is a number that fits 32 bits: "12abc" and
  // 2147483648, one above the maximum, both give the fallback 42. The boolean follows the integer,
  // with any number but 0 true and unusable text giving the fallback. The lowest integer is
  // spelled -2147483647 - 1 because 2147483648 by itself does not fit an int.
  const Case cases[] = {
      {"0", 0, false},          {"1", 1, true},
      {"-3", -3, true},         {"+5", 5, true},
      {"12abc", 42, true},      {"yes", 42, true},
      {"2147483648", 42, true}, {"-2147483648", -2147483647 - 1, true},
      {"", 42, true},
  };
  for (const Case& c : cases) {
    IniFile ini;
    ini.Parse(std::string("[S]\nK=") + c.value + "\n");
    EXPECT_EQ(ini.ReadInteger("S", "K", 42), c.asInteger) << c.value;
    EXPECT_EQ(ini.ReadBool("S", "K", true), c.asBool) << c.value;
  }
  IniFile ini;
  ini.Parse("[S]\nK=0\n");
  EXPECT_FALSE(ini.ReadBool("S", "K", true));
  ini.WriteBool("S", "On", true);
  ini.WriteBool("S", "Off", false);
  ini.WriteInteger("S", "N", -12);
  EXPECT_EQ(ini.ReadString("S", "On", ""), "1");
  EXPECT_EQ(ini.ReadString("S", "Off", ""), "0");
  EXPECT_EQ(ini.ReadString("S", "N", ""), "-12");
}

TEST(IniFileTest, AWriteRewritesItsLineInPlaceAndKeepsTheRestOfTheFile) {
  IniFile ini;
  ini.Parse(
      "# kept\n"
      "[Main]\n"
      "top=1\n"
      "Unknown=as it was\n"
      "\n"
      "[Swf]\n"
      "Width=520\n");
  ini.WriteInteger("MAIN", "Top", 200);              // in place, with the writer's spelling
  ini.WriteString("Main", "Left", "30");             // new key: after the section's last line
  ini.WriteString("Swf", "Height", "440");           // new key at the end of the last section
  ini.WriteString("Preview", "Top", "5");            // new section at the end
  ini.WriteString("Main", "OpenSwfDir", "/a\nb\r");  // line breaks cannot split the line
  // Left and OpenSwfDir land before the blank line, not after it, so the gap between [Main] and
  // [Swf] survives. The new [Preview] section follows directly, with no blank line added.
  EXPECT_EQ(ini.Text(),
            "# kept\n"
            "[Main]\n"
            "Top=200\n"
            "Unknown=as it was\n"
            "Left=30\n"
            "OpenSwfDir=/ab\n"
            "\n"
            "[Swf]\n"
            "Width=520\n"
            "Height=440\n"
            "[Preview]\n"
            "Top=5\n");
  ini.DeleteKey("main", "UNKNOWN");
  // Deleting a key that does not exist must do nothing; the read of Left below shows that its
  // neighbours are still there.
  ini.DeleteKey("Main", "NotThere");
  EXPECT_FALSE(ini.Find("Main", "Unknown").has_value());
  EXPECT_EQ(ini.ReadInteger("Main", "Left", 0), 30);
}

TEST(IniFileTest, KeepsTheFilesLineEnds) {
  IniFile ini;
  ini.Parse("[A]\r\nx=1\r\n");
  // The carriage return must not become part of the value: "1\r" is not a whole number and would
  // give the fallback 0.
  EXPECT_EQ(ini.ReadInteger("A", "x", 0), 1);
  ini.WriteInteger("A", "y", 2);
  EXPECT_EQ(ini.Text(), "[A]\r\nx=1\r\ny=2\r\n");
}

class SettingsFileTest : public ::testing::Test {
 protected:
  // Clears the path first, so that a test starts with no settings file unless it writes one
  // itself.
  SettingsFileTest() : file("zek30.ini") { std::filesystem::remove(file.path()); }
  test::TempFile file;
};

TEST_F(SettingsFileTest, ReadsAndUpdatesARealFile) {
  SettingsFile settings(file.path());
  // A missing file is a state of its own, apart from a failed read: Update may start from empty
  // text and create the file.
  EXPECT_EQ(settings.Read().GetState(), IniFile::State::Missing);
  EXPECT_FALSE(settings.ReadOnly());
  EXPECT_TRUE(settings.Update([](IniFile& ini) { ini.WriteInteger("Main", "Top", 3); }));
  EXPECT_EQ(FileText(file.path()), "[Main]\nTop=3\n");
  test::WriteFileBytes(file.path(), TextBytes("[main]\ntop=1\n; note\n"));
  // The file was replaced behind the same SettingsFile object. The note and the lower-case section
  // name survive only if Update reads the file again instead of reusing what it wrote before.
  EXPECT_TRUE(settings.Update([](IniFile& ini) { ini.WriteInteger("Main", "Top", 4); }));
  EXPECT_EQ(FileText(file.path()), "[main]\nTop=4\n; note\n");
  EXPECT_EQ(settings.Read().ReadInteger("Main", "Top", 0), 4);
}

TEST_F(SettingsFileTest, AReadOnlyFileIsReadButNeverWritten) {
  const std::string text = "[Main]\nTop=1\n";
  test::WriteFileBytes(file.path(), TextBytes(text));
  chmod(file.path().c_str(), 0444);
  SettingsFile settings(file.path());
  EXPECT_TRUE(settings.ReadOnly());
  EXPECT_EQ(settings.Read().ReadInteger("Main", "Top", 0), 1);
  // Shows that Update refuses before it calls the edit function, not merely that the write fails
  // afterwards.
  bool edited = false;
  EXPECT_FALSE(settings.Update([&](IniFile& ini) {
    edited = true;
    ini.WriteInteger("Main", "Top", 2);
  }));
  EXPECT_FALSE(edited);
  EXPECT_EQ(FileText(file.path()), text);
  chmod(file.path().c_str(), 0644);
}

TEST_F(SettingsFileTest, AFileThatCannotBeReadFailsAndIsNotReplaced) {
  // One byte above the size limit. If Update took the failed read for an empty file, it would
  // replace the contents with a few lines, which the size check below would catch.
  test::ByteVec big(IniFile::kMaxBytes + 1, 'x');
  test::WriteFileBytes(file.path(), big);
  SettingsFile settings(file.path());
  EXPECT_TRUE(settings.Read().Failed());
  EXPECT_FALSE(settings.Update([](IniFile& ini) { ini.WriteInteger("Main", "Top", 2); }));
  EXPECT_EQ(test::ReadFileBytes(file.path()).size(), big.size());

  std::filesystem::remove(file.path());
  std::filesystem::create_directory(file.path());  // a folder where the file should be
  EXPECT_TRUE(settings.Read().Failed());
  EXPECT_FALSE(settings.Update([](IniFile& ini) { ini.WriteInteger("Main", "Top", 2); }));
  // Removes the folder again, since these tests share one file name and a later one may need to
  // create a file there.
  std::filesystem::remove(file.path());
}

TEST_F(SettingsFileTest, AWriteIntoAFolderThatCannotHoldItFails) {
  // Folders cannot be created under /proc, so the write has no place to go and Update has to
  // report false.
  SettingsFile settings("/proc/trevanne-no-such/zek30.ini");
  EXPECT_FALSE(settings.Update([](IniFile& ini) { ini.WriteInteger("Main", "Top", 2); }));
}

}  // namespace
}  // namespace trevanne
