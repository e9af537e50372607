// Every writer of the model replaces its file whole or not at all: a write that fails after
// some bytes (as on a full disk) is reported, and the old file keeps every byte.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <stdexcept>

#include "core/AtomicFile.h"
#include "core/IniFile.h"
#include "core/Preferences.h"
#include "model/Flash.h"
#include "tests/support/FakePlatform.h"
#include "tests/support/MovieBytes.h"
#include "tests/support/SwfBuilder.h"
#include "views/HexDump.h"
#include "views/SwfReport.h"
#include "writers/SaveTagSwf.h"

namespace trevanne {
namespace {

using test::ByteVec;

// One way of writing a file. It must throw when the write fails, as the test loop knows failure
// only by an exception.
struct Writer {
  const char* what;
  std::function<void(Flash& movie, const std::string& path)> write;
};

class AtomicWritesTest : public test::ModelTest {
 protected:
  // The byte limit is static and would outlive the test, so it is lifted here even when a test
  // ends early.
  ~AtomicWritesTest() override { AtomicFile::FailWritesAfter(-1); }
};

TEST_F(AtomicWritesTest, AFailedWriteIsReportedAndLeavesTheOldFile) {
  const Writer writers[] = {
      {"save", [](Flash& m, const std::string& p) { m.SaveToFile(p, true); }},
      {"save compressed",
       [](Flash& m, const std::string& p) {
         // Changes only this round's movie, as each round loads a new one.
         m.Compression.Compressed = true;
         m.SaveToFile(p, true);
       }},
      {"save a symbol",
       [](Flash& m, const std::string& p) {
         SaveTagSwf(m.MovieDict.FindChrTag(1), p, true, 1, 0);
       }},
      {"the data report",
       [](Flash& m, const std::string& p) { SaveSwfDataText(p, m, SwfReportSource(), false, 6); }},
      {"hex bytes", [](Flash&, const std::string& p) { SaveHexBytes(ByteVec(300, 1), p); }},
      {"the settings file",
       [](Flash&, const std::string& p) {
         IniFile ini(p);
         ini.Load();
         ini.WriteString("Options", "Key", std::string(300, 'v'));
         // Save tells failure by its result, so it is turned into the exception the loop expects.
         if (!ini.Save()) throw std::runtime_error("not saved");
       }},
  };
  // Shaped as an INI section because the settings writer loads the old file before it saves.
  const ByteVec old = {'[', 'o', 'l', 'd', ']', '\n'};
  for (const Writer& w : writers) {
    // 0 fails on the first byte, 20 after part of the output is written. The long label, bytes and
    // value make the outputs longer than 20 bytes.
    for (const int64_t after : {0, 20}) {
      SCOPED_TRACE(std::string(w.what) + ", failing after " + std::to_string(after) + " bytes");
      Errors().ResetErrors();
      Flash movie;
      test::LoadMovie(movie, test::Movie()
                                 .tag(2, test::MinimalCharacterBody(2, 1))
                                 .tag(4, ByteVec{1, 0, 1, 0, 0})
                                 .tag(43, ByteVec(200, 'x'))
                                 .showFrame()
                                 .end()
                                 .fws());
      test::TempFolder folder("atomic-writes");
      std::filesystem::create_directories(folder.path());
      const std::string path = folder.path() + "/out";
      test::WriteFileBytes(path, old);
      // Set only once the old file is in place, and lifted again before the checks and the next
      // round's setup.
      AtomicFile::FailWritesAfter(after);
      bool failed = false;
      try {
        w.write(movie, path);
      } catch (const std::exception&) {
        failed = true;
      }
      AtomicFile::FailWritesAfter(-1);
      EXPECT_TRUE(failed);
      EXPECT_EQ(test::ReadFileBytes(path), old);
      // No half-written temporary file may stay beside the old one.
      EXPECT_EQ(folder.Files(), std::set<std::string>{"out"});
    }
  }
}

}  // namespace
}  // namespace trevanne
