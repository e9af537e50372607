/*
 * Builds movies whose scripts sit in the main timeline, a sprite, clip events, init actions and
 * buttons, runs the pcode command on them and checks the heading and instructions printed for each
 * script. The bodies are assembled byte by byte, so their sizes, flags and offsets must agree with
 * the actions they enclose. Located() frames the expected text the way the command does, which
 * lets the first test compare the complete output and the button test search for single sections.
 */
#include <string>

#include <gtest/gtest.h>

#include "tests/support/CliRunner.h"
#include "tests/support/SwfBuilder.h"

namespace trevanne {
namespace {

using test::Bytes;
using test::RunCli;

// A heading is the location between two rules of 70 dashes. The caller's lines must end with their
// own newline, since none is added and sections are joined directly.
std::string Located(const std::string& location, const std::string& lines) {
  const std::string rule(70, '-');
  return rule + "\n" + location + "\n" + rule + "\n" + lines;
}

TEST(PcodeCommandTest, ListsEveryScriptWhereItLives) {
  // Action 0x07 is stop, 0x06 is play and 0x00 ends a script.
  const test::ByteVec stopEnd = Bytes().act(0x07).act(0x00);
  const test::ByteVec sprite = Bytes()
                                   .u16(4)
                                   .u16(1)
                                   .add(test::TagRecord(12, Bytes().act(0x06).act(0x00)))
                                   .add(test::TagRecord(1, {}))
                                   .add(test::TagRecord(0, {}));
  // Clip events in version 6 use 32-bit flags: a reserved word, the union of the events, then one
  // record with its events, its size and its actions, and a zero to close. The value 3 is load (1)
  // plus enterFrame (2), and the size 2 covers the stop and end bytes.
  const test::ByteVec clipEvents = Bytes().u16(0).u32(3).u32(3).u32(2).add(stopEnd).u32(0);
  // Placement flags 0xA2 announce clip events, a name and a character. The jump 0x99 has offset 0,
  // so it lands on the action right after it, the second one, which is why the listing says branch
  // @2. Of the two init actions one names sprite 4 and the other id 9, which no tag defines.
  const test::ByteVec movie =
      test::Movie()
          .version(6)
          .frameCount(2)
          .tag(39, sprite)
          .tag(59, Bytes().u16(9).act(0x00))
          .tag(59, Bytes().u16(4).act(0x96, Bytes().u8(0).str("init")).act(0x00))
          .tag(26, Bytes().u8(0xA2).u16(1).u16(4).str("ball").add(clipEvents))
          .tag(12, Bytes().act(0x99, Bytes().u16(0)).act(0x00))
          .showFrame()
          .tag(12, stopEnd)
          .showFrame()
          .end()
          .fws();
  test::TempFile file("pcode.swf", movie);
  const auto r = RunCli({"pcode", file.path()});
  EXPECT_EQ(r.status, 0) << r.err;
  // The listing does not follow tag order. The main timeline comes first, with a frame's own
  // script ahead of its instances' events although the placement tag precedes it here; then sprite
  // 4, its init script before its frames; last the init action without a symbol, headed by its
  // bare id.
  EXPECT_EQ(
      r.out,
      Located("Frame 1", " \tbranch @2\n @2\tend\n") +
          Located(
              "Instance of Symbol 4 MovieClip \"ball\" in Frame 1: onClipEvent (load, enterFrame)",
              " \tstop\n \tend\n") +
          Located("Frame 2", " \tstop\n \tend\n") +
          Located("Symbol 4 MovieClip #initclip", " \tpush 'init'\n \tend\n") +
          Located("Symbol 4 MovieClip Frame 1", " \tplay\n \tend\n") +
          Located("#initclip 9", " \tend\n"));
  // In debug mode actions carry raw names and a position label each, where the plain listing
  // labels just the branch target.
  const auto debug = RunCli({"pcode", "--debug", file.path()});
  EXPECT_NE(debug.out.find(" @1\tAction_Jump @2\n @2\tAction_End\n"), std::string::npos)
      << debug.out;
}

}  // namespace
}  // namespace trevanne

namespace trevanne {
namespace {

TEST(PcodeCommandTest, ButtonsListTheirScriptsByCondition) {
  const test::ByteVec shape = test::MinimalCharacterBody(2, 1);
  const test::ByteVec record = test::ButtonRecord(0x0F, 1, 1, test::NoMatrix());
  // This older button form has no conditions: after the records and their zero terminator comes a
  // single script, which is listed as on (release).
  const test::ByteVec button = Bytes().u16(2).add(record).u8(0).act(0x07).act(0x00);
  // Two conditions: OverDownToOverUp (release), then a key press of <Left> with no size.
  const test::ByteVec conditions =
      Bytes().u16(6).u16(0x0008).act(0x06).act(0x00).u16(0).u16(1 << 9).act(0x07).act(0x00);
  // The offset to the conditions counts from its own field: 2 bytes for the field, the record, 1
  // byte for the colour transform (two flags and a 4-bit width, padded from 6 bits) and 1 for the
  // zero that ends the records. The first condition's size 6 is likewise its own 2 bytes, 2 of
  // flags and 2 of actions.
  const test::ByteVec button2 = Bytes()
                                    .u16(3)
                                    .u8(0)
                                    .u16(static_cast<uint16_t>(2 + record.size() + 1 + 1))
                                    .add(record)
                                    .add(test::Bits().bit(false).bit(false).u(1, 4).bytes())
                                    .u8(0)
                                    .add(conditions);
  test::TempFile movie("buttons.swf", test::Movie()
                                          .tag(2, shape)
                                          .tag(7, button)
                                          .tag(34, button2)
                                          .tag(4, Bytes().u16(2).u16(1).u8(0))
                                          .tag(4, Bytes().u16(3).u16(2).u8(0))
                                          .showFrame()
                                          .end()
                                          .fws());
  const auto r = test::RunCli({"pcode", movie.path()});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find(Located("Symbol 2 Button: on (release)", " \tstop\n \tend\n")),
            std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find(Located("Symbol 3 Button: on (OverDownToOverUp)", " \tplay\n \tend\n")),
            std::string::npos);
  // The key code lies above the nine transition bits, so 1 << 9 is key code 1, the left arrow.
  EXPECT_NE(r.out.find(Located("Symbol 3 Button: on (Key:<Left>)", " \tstop\n \tend\n")),
            std::string::npos)
      << r.out;
}

}  // namespace
}  // namespace trevanne
