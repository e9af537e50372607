// trevanne-cli export: its options, the line per file and the count, and the exit status when
// a character or a file fails while the others are still written.
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "tests/support/CliRunner.h"
#include "tests/support/JsonReader.h"
#include "tests/support/SwfBuilder.h"

namespace trevanne {
namespace {

namespace fs = std::filesystem;
using test::Bytes;
using test::RunCli;

// Two edit texts, then the tag given (none when code is 0).
test::ByteVec TwoTextsAnd(uint16_t code, const test::ByteVec& body) {
  test::Movie movie;
  movie.version(6);
  for (uint16_t id : {1, 2})
    movie.tag(37,
              Bytes().u16(id).add(test::MinRect(0, 100, 0, 100)).u8(0x80).u8(0).str("v").str("T"));
  if (code) movie.tag(code, body);
  return movie.showFrame().end().fws();
}

test::ByteVec TwoTexts(bool damagedPicture) {
  return damagedPicture ? TwoTextsAnd(21, Bytes().u16(3).raw("garbage")) : TwoTextsAnd(0, {});
}

TEST(ExportCommandTest, PrintsEveryFileAndTheCount) {
  test::TempFile movie("texts.swf", TwoTexts(false));
  test::TempFolder out("texts-out");
  const auto r = RunCli({"export", movie.path(), out.path(), "--types", "texts,sounds"});
  EXPECT_EQ(r.status, 0) << r.err;
  const std::string texts = out.path() + "/texts/";
  EXPECT_EQ(r.out, texts + "1.txt\n" + texts + "1.svg\n" + texts + "2.txt\n" + texts +
                       "2.svg\n4 files exported\n");
  EXPECT_EQ(r.err, "");
}

TEST(ExportCommandTest, RefusesWhatItWasNotToldRight) {
  test::TempFile movie("texts.swf", TwoTexts(false));
  struct Row {
    std::vector<std::string> args;
    std::string message;
  };
  const Row rows[] = {
      {{"export", movie.path()}, "give the movie to read and the folder to write into"},
      {{"export", movie.path(), "d", "--types", "pictures"},
       "--types takes kinds separated by commas: "
       "images,sounds,scripts,binary,videos,texts,shapes,morphs,frames,fonts,buttons"},
      {{"export", movie.path(), "d", "--format", "bmp"},
       "--format takes jpeg, png or svg, separated by commas"},
      {{"export", movie.path(), "d", "--zoom", "0"}, "--zoom takes a whole factor from 1 to 20"},
  };
  for (const Row& row : rows) {
    const auto r = RunCli(row.args);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "trevanne-cli export: " + row.message +
                         "\nRun 'trevanne-cli export --help' for usage.\n");
  }
}

// Damaged data fails the run with a message, and every other file is still written; a sound
// whose sample count is a lie is written with the samples it has.
TEST(ExportCommandTest, DamagedDataFailsTheRunButNotTheOtherFiles) {
  struct Row {
    uint16_t code;
    test::ByteVec body;
    std::string message, stillWritten;
  };
  const Row rows[] = {
      {21, Bytes().u16(3).raw("garbage"), "Export: image 3 holds no JPEG, PNG or GIF data.", ""},
      {14, Bytes().u16(3).u8(0x3A).u32(9999).u16(5),
       "Export: sound 3 declares 9999 samples, the data holds 1.", "sounds/3.wav"},
  };
  for (const Row& row : rows) {
    test::TempFile movie("damaged.swf", TwoTextsAnd(row.code, row.body));
    test::TempFolder out("damaged-out");
    const auto r = RunCli({"export", movie.path(), out.path()});
    EXPECT_EQ(r.status, 1) << row.message;
    EXPECT_NE(r.err.find(row.message + " [Warning]"), std::string::npos) << r.err;
    EXPECT_TRUE(fs::exists(out.path() + "/texts/1.txt"));
    EXPECT_TRUE(fs::exists(out.path() + "/texts/2.txt"));
    if (!row.stillWritten.empty()) {
      EXPECT_TRUE(fs::exists(out.path() + "/" + row.stillWritten)) << row.stillWritten;
    }
  }
}

TEST(ExportCommandTest, AFolderThatCannotBeWrittenIsSaid) {
  test::TempFile movie("texts.swf", TwoTexts(false));
  test::TempFile blocker("not-a-folder");
  std::ofstream(blocker.path()) << "x";
  auto r = RunCli({"export", movie.path(), blocker.path() + "/inside"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("Could not create folder"), std::string::npos) << r.err;

  // The kind's folder taken by a file: each file of that kind fails, the count tells the rest.
  test::TempFolder out("blocked-out");
  fs::create_directories(out.path());
  std::ofstream(out.path() + "/texts") << "x";
  r = RunCli({"export", movie.path(), out.path(), "--types", "texts,scripts"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("Export.Write: could not write " + out.path() + "/texts/1.txt"),
            std::string::npos)
      << r.err;
  EXPECT_EQ(r.out, "No file exported\n");
}

// One JSON object on one line and nothing else on either stream: the files written, what was
// left out and the error log of the movie, in the layout of the other commands' records.
TEST(ExportCommandTest, JsonGivesOneRecordOfTheFilesAndTheErrors) {
  test::TempFile movie("damaged.swf", TwoTexts(true));
  test::TempFolder out("json-out");
  const auto r = RunCli({"export", "--json", movie.path(), out.path(), "--types", "texts,images"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "");
  ASSERT_FALSE(r.out.empty());
  EXPECT_EQ(r.out.find('\n'), r.out.size() - 1) << r.out;
  test::JsonValue record;
  std::string error;
  ASSERT_TRUE(test::ParseJson(r.out.substr(0, r.out.size() - 1), record, error)) << error;
  EXPECT_EQ(record["schema"].number, 1);
  EXPECT_EQ(record["command"].text, "export");
  EXPECT_EQ(record["file"].text, movie.path());
  EXPECT_EQ(record["folder"].text, out.path());
  ASSERT_EQ(record["files"].items.size(), 4u);
  EXPECT_EQ(record["files"].items[0].text, out.path() + "/texts/1.txt");
  EXPECT_EQ(record["files"].items[3].text, out.path() + "/texts/2.svg");
  EXPECT_TRUE(record["skipped"].items.empty());
  EXPECT_FALSE(record["ok"].boolean);
  ASSERT_EQ(record["errors"].items.size(), 1u);
  EXPECT_NE(record["errors"].items[0].text.find("image 3 holds no JPEG, PNG or GIF data"),
            std::string::npos);
  EXPECT_TRUE(record["messages"].items.empty());
}

TEST(ExportCommandTest, JsonOfAMovieThatIsNotThereSaysSoInItsRecord) {
  test::TempFolder out("json-missing-out");
  const std::string missing = out.path() + "-no-such.swf";
  const auto r = RunCli({"export", "--json", missing, out.path()});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "");
  test::JsonValue record;
  std::string error;
  ASSERT_TRUE(test::ParseJson(r.out.substr(0, r.out.find('\n')), record, error)) << r.out;
  EXPECT_FALSE(record["ok"].boolean);
  EXPECT_FALSE(record.Has("files"));
  ASSERT_FALSE(record["messages"].items.empty());
  EXPECT_NE(record["messages"].items[0].text.find("File not found"), std::string::npos)
      << record["messages"].items[0].text;
}

}  // namespace
}  // namespace trevanne
