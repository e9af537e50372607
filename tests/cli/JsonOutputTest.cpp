/*
 * Checks that --json carries the same facts as the text output. Helpers parse the printed records
 * and rebuild from them the text that the plain command would have shown; the main test runs each
 * command both ways, on a good and on a cut movie, and compares the two. Another test covers
 * several movies read at once, and the last one checks that the JSON reader itself is strict,
 * since the others rely on its verdict.
 */
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/ActionAsm.h"
#include "tests/support/CliRunner.h"
#include "tests/support/JsonReader.h"
#include "tests/support/SwfBuilder.h"

namespace trevanne {
namespace {

using test::JsonValue;
using test::RunCli;

// Two frames of script; the trace text holds a quote, a backslash, a control character, an
// accent in UTF-8 and a byte that is no UTF-8.
test::ByteVec ScriptMovie() {
  return test::Movie()
      .version(6)
      .frameCount(2)
      .tag(9, {0x10, 0x20, 0x30})
      .tag(12, test::Asm().str("score").num(1).op(0x1D).bytes())
      .showFrame()
      .tag(12, test::Asm().str("a\"b\\c\x01 \xC3\xA9 \xE9").op(0x26).op(0x07).bytes())
      .showFrame()
      .end()
      .cws();
}

// Splits the output at line ends and parses each piece as one record, so a raw line break inside a
// record fails the parse. Output that is empty gives an empty list.
std::vector<JsonValue> Records(const std::string& out) {
  std::vector<JsonValue> records;
  size_t start = 0;
  for (size_t end; (end = out.find('\n', start)) != std::string::npos; start = end + 1) {
    JsonValue v;
    std::string error;
    EXPECT_TRUE(test::ParseJson(out.substr(start, end - start), v, error)) << error << "\n" << out;
    records.push_back(v);
  }
  // After the loop, start is just past the last line end; text left over without one makes the two
  // differ.
  EXPECT_EQ(start, out.size()) << "every record ends its line";
  return records;
}

std::string Lines(const JsonValue& lines) {
  std::string text;
  for (const JsonValue& line : lines.items) text += line.text + "\n";
  return text;
}

std::string Number(const JsonValue& v) {
  char text[32];
  // %g drops trailing zeros, so 12.5 and 12 come out as info prints them. It keeps six significant
  // digits, so longer values would not survive.
  std::snprintf(text, sizeof text, "%g", v.number);
  return text;
}

// The text output, made again from a record.
std::string TextOf(const std::string& command, const JsonValue& r) {
  // Each branch below repeats the layout of one command's text, so a change to that layout must be
  // made here too. For info just the lines up to the frame count are rebuilt.
  const std::string rule(70, '-');
  const std::string file = r["file"].text;
  std::string text;
  if (command == "info") {
    text = "File: " + file + "\nSwf Version: " + Number(r["version"]) +
           "\nWidth: " + Number(r["width"]) + "\nHeight: " + Number(r["height"]) +
           "\nFrame rate: " + Number(r["frameRate"]) + "\nFrame count: " + Number(r["frameCount"]) +
           "\n";
  } else if (command == "tags") {
    for (const JsonValue& line : r["lines"].items) {
      // Two spaces for each level of nesting.
      text += std::string(static_cast<size_t>(line["level"].number) * 2, ' ');
      for (size_t i = 0; i < line["fields"].items.size(); ++i)
        text += (i ? "\t" : "") + line["fields"].items[i].text;
      text += "\n";
    }
  } else if (command == "dump") {
    text = "movie: " + file + "\n" + Lines(r["lines"]);
  } else if (command == "pcode" || command == "script") {
    for (const JsonValue& s : r["scripts"].items)
      text += rule + "\n" + s["location"].text + "\n" + rule + "\n" + Lines(s["lines"]);
  } else if (command == "properties") {
    for (const JsonValue& panel : r["panels"].items) {
      text += panel["caption"].text + "\n";
      for (const JsonValue& row : panel["rows"].items)
        text += "  " + row["property"].text + ": " + row["value"].text + "\n";
    }
  } else if (command == "grep") {
    for (const JsonValue& hit : r["hits"].items)
      text += file + ":" + hit["location"].text + ":" + Number(hit["line"]) + ": " +
              hit["text"].text + "\n";
  }
  return text;
}

// The text output numbers its problems from 1, while the record holds them as a bare array; the
// numbers are put back from the position.
std::string NumberedErrors(const JsonValue& r) {
  std::string text;
  for (size_t i = 0; i < r["errors"].items.size(); ++i)
    text += std::to_string(i + 1) + "\t" + r["errors"].items[i].text + "\n";
  return text;
}

// Text that may hold bytes that are no UTF-8, as the JSON reader gives it back: each such
// byte the Latin-1 character of its number.
std::string AsJsonReadsIt(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    // Takes a C3 byte and its continuation byte as a finished UTF-8 character. No other lead byte
    // is recognised, so test text with other non-ASCII characters would need more here.
    if (c == 0xC3 && i + 1 < text.size() && (text[i + 1] & 0xC0) == 0x80) {
      // The i++ steps over the second byte; the loop's own step passes the first.
      out.append(text, i++, 2);
    } else if (c >= 0x80) {
      // Encodes the byte as two: E9 gives C0 | 3 = C3, then 80 | 29 = A9. In the test movie the
      // lone E9 therefore reads the same as the accent before it.
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

// Provides one readable movie and one that ends too early, so that both outcomes are compared.
class JsonOutputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(folder_.path());
    test::WriteFileBytes(Good(), ScriptMovie());
    test::ByteVec cut = test::Movie().version(6).tag(12, test::Asm().str("x").bytes()).fws();
    // Cuts into the body of the script tag, the last thing in this movie.
    cut.resize(cut.size() - 3);
    test::WriteFileBytes(Cut(), cut);
  }
  std::string Good() const { return folder_.path() + "/good.swf"; }
  std::string Cut() const { return folder_.path() + "/cut.swf"; }
  test::TempFolder folder_{"json-movies"};
};

TEST_F(JsonOutputTest, RecordsHoldWhatTheTextShows) {
  const std::vector<std::vector<std::string>> commands = {
      {"info"}, {"tags"}, {"dump"}, {"pcode"}, {"script"}, {"properties"}, {"grep", "e"}};
  // The first word of a command names it in the record and chooses the branch of TextOf.
  for (const auto& command : commands) {
    for (const std::string& file : {Good(), Cut()}) {
      std::vector<std::string> args = command;
      args.push_back(file);
      const auto text = RunCli(args);
      args.push_back("--json");
      const auto json = RunCli(args);
      const std::vector<JsonValue> records = Records(json.out);
      // Stops here on a wrong count, since the next line takes the first record.
      ASSERT_EQ(records.size(), 1u) << command[0];
      const JsonValue& r = records[0];
      EXPECT_EQ(r["schema"].number, 1);
      EXPECT_EQ(r["command"].text, command[0]);
      EXPECT_EQ(r["file"].text, file);
      // The record's ok must agree with the exit status of the text run, and the JSON run must end
      // with that same status.
      EXPECT_EQ(r["ok"].boolean, text.status == 0) << command[0];
      EXPECT_EQ(json.status, text.status);
      EXPECT_EQ(json.err, "") << "problems go in the record";
      EXPECT_EQ(NumberedErrors(r), text.err) << command[0];
      // The text of info goes on after the frame count, so it is cut to the length of the part
      // that was rebuilt. Other commands are compared in full.
      const std::string shown =
          command[0] == "info" ? text.out.substr(0, TextOf("info", r).size()) : text.out;
      EXPECT_EQ(TextOf(command[0], r), AsJsonReadsIt(shown)) << command[0] << " " << file;
    }
  }
}

TEST_F(JsonOutputTest, OneLinePerMovieInOrderWhateverFails) {
  const std::string gone = folder_.path() + "/gone.swf";
  // The good movie is given twice, around two failing files, with three jobs. Records must keep
  // the order of the arguments whichever job ends first.
  const auto r = RunCli({"info", "--json", "-j", "3", Good(), gone, Cut(), Good()});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "");
  const std::vector<JsonValue> records = Records(r.out);
  ASSERT_EQ(records.size(), 4u);
  const std::vector<std::string> files = {Good(), gone, Cut(), Good()};
  for (size_t i = 0; i < files.size(); ++i) EXPECT_EQ(records[i]["file"].text, files[i]);
  EXPECT_TRUE(records[0]["ok"].boolean);
  EXPECT_EQ(records[0]["compressed"].boolean, true);
  EXPECT_EQ(records[0]["background"].text, "#102030");
  EXPECT_FALSE(records[1]["ok"].boolean);
  EXPECT_FALSE(records[1].Has("version")) << "nothing was read";
  // A file that cannot be opened is reported under messages, whereas problems met while reading a
  // movie go under errors.
  ASSERT_EQ(records[1]["messages"].items.size(), 1u);
  EXPECT_NE(records[1]["messages"].items[0].text.find(gone), std::string::npos);
  // Read as far as it goes (every question answered Yes), with its problems in its record.
  EXPECT_FALSE(records[2]["errors"].items.empty());
  EXPECT_TRUE(records[3]["errors"].items.empty()) << "each record has only its movie's problems";
}

TEST(JsonReaderTest, RejectsWhatIsNotJson) {
  // In order: a trailing comma, a missing comma, a raw control character, a leading zero, text
  // after the value, a byte that is no UTF-8, half of a surrogate pair, single quotes, and a
  // decimal point with no digits after it.
  for (const char* bad : {"{\"a\":1,}", "[1 2]", "\"\x01\"", "01", "{\"a\":1}x", "\"\xE9\"",
                          "\"\\ud800\"", "{'a':1}", "[1.]"}) {
    test::JsonValue v;
    std::string error;
    EXPECT_FALSE(test::ParseJson(bad, v, error)) << bad;
  }
}

}  // namespace
}  // namespace trevanne
