// Writes the sample movie that the README's main command opens: a small compressed movie
// built with the test builder, so that the project needs no movie from elsewhere.
#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>

#include "tests/support/SwfBuilder.h"

using namespace trevanne::test;

namespace {

// A frame script: count = 0; if (count < 3) { trace("hello"); }
ByteVec SampleScript() {
  // Built first because the If below needs its size: a 10-byte push and a 1-byte trace make 11.
  const ByteVec then = Bytes().act(0x96, Bytes().u8(0).str("hello")).act(0x26);
  // The If action jumps when its operand is true, so the comparison is inverted by Not (0x12) and
  // the jump leads over the block. Its distance counts from the end of the If record, hence
  // exactly then.size().
  return Bytes()
      .act(0x96, Bytes().u8(0).str("count").u8(7).u32(0))
      .act(0x1D)
      .act(0x96, Bytes().u8(0).str("count"))
      .act(0x1C)
      .act(0x96, Bytes().u8(7).u32(3))
      .act(0x0F)
      .act(0x12)
      .act(0x9D, Bytes().u16(static_cast<uint16_t>(then.size())))
      .add(then)
      .act(0x00);
}

// A placement with a translation.
ByteVec PlaceAt(uint16_t depth, uint16_t id, int32_t x, int32_t y, const std::string& name = {}) {
  Bytes body;
  // The flags announce the fields that follow: 0x02 a character id, 0x04 a matrix, 0x20 a name. A
  // flag without its field, or the reverse, would shift everything read after it.
  body.u8(0x06 | (name.empty() ? 0 : 0x20)).u16(depth).u16(id);
  // A matrix with no scale and no rotation, then the field width 16 in five bits and two signed
  // 16-bit offsets. Positions are in twips, 20 to the pixel, and must stay within -32768 to 32767.
  body.add(Bits().bit(false).bit(false).u(16, 5).s(x, 16).s(y, 16).bytes());
  if (!name.empty()) body.str(name);
  return body;
}

// Flags 0x05 mean move plus matrix: no character id is written, and whatever already stands at
// this depth gets the new position. A PlaceAt for the depth has to come earlier.
ByteVec MoveTo(uint16_t depth, int32_t x, int32_t y) {
  return Bytes().u8(0x05).u16(depth).add(
      Bits().bit(false).bit(false).u(16, 5).s(x, 16).s(y, 16).bytes());
}

// A small movie with something of everything the tool shows: shapes, a sprite that moves
// across the stage, frame labels and a frame script.
Movie SampleMovie() {
  // Coordinates are absolute twips, so the square is 60 pixels wide. The path runs clockwise on
  // screen and the fill is set as fill 1, the right-hand side of an edge, which here is the
  // inside. The arguments of tagBody are the character id and the shape version, which must suit
  // the tag code used below.
  const ByteVec square = Shape()
                             .fill(Solid(0xCC3333))
                             .line(40, 0x000000)
                             .moveTo(0, 0)
                             .fill1(1)
                             .lineStyle(1)
                             .lineTo(1200, 0)
                             .lineTo(1200, 1200)
                             .lineTo(0, 1200)
                             .lineTo(0, 0)
                             .tagBody(1, 1);
  // Two curves from the top to the bottom and back. The control points at 800 and -800 are not
  // reached: halfway along, a curve is at 0.5 * 800 = 400, so the figure is 800 twips wide and
  // 1600 high.
  const ByteVec drop = Shape()
                           .fill(Linear({{0, 0xFFFFFF}, {255, 0x3366CC}}))
                           .moveTo(0, -800)
                           .fill1(1)
                           .curveTo(800, 0, 0, 800)
                           .curveTo(-800, 0, 0, -800)
                           .tagBody(2, 2);
  // A sprite body is its id, its frame count and a nested tag list closed by tag 0; the 2 must
  // match the two ShowFrame records (tag 1). The offset of -600 centres the 1200-twip square on
  // the sprite's own origin.
  const ByteVec sprite = Bytes()
                             .u16(3)
                             .u16(2)
                             .add(TagRecord(26, PlaceAt(1, 1, -600, -600)))
                             .add(TagRecord(1, {}))
                             .add(TagRecord(26, MoveTo(1, -500, -700)))
                             .add(TagRecord(1, {}))
                             .add(TagRecord(0, {}));
  Movie movie;
  // The stage is 8000 by 6000 twips, that is 400 by 300 pixels. The rate is in 8.8 fixed point, so
  // 24 * 256 is 24 frames a second, and the frame count matches the three showFrame calls below.
  movie.version(6).stage(0, 8000, 0, 6000).rate(24 * 256).frameCount(3);
  movie.tag(9, Bytes{0x33, 0x66, 0x99});  // SetBkgColor
  // Definitions come before the placements, and the sprite after the square it contains, since a
  // character must be defined before it is used.
  movie.tag(2, square).tag(22, drop).tag(39, sprite);
  movie.tag(43, Bytes().str("start")).tag(12, SampleScript());
  movie.tag(26, PlaceAt(1, 3, 2000, 3000, "spinner"))
      .tag(26, PlaceAt(2, 2, 6000, 3000))
      .showFrame();
  // Depth 1 holds the sprite, so these moves carry it from x = 2000 through 4000 to 6000, while
  // the shape at depth 2 stays where it is.
  movie.tag(26, MoveTo(1, 4000, 3000)).showFrame();
  movie.tag(26, MoveTo(1, 6000, 2000)).tag(43, Bytes().str("finish")).showFrame();
  movie.end();
  return movie;
}

// Fonts of two glyphs with their information, static and edit text that use them.
Movie FontsAndTexts() {
  const ByteVec square = Glyph(0, 0, {{100, 0}, {0, 100}, {-100, 0}, {0, -100}});
  Font2 font2;
  // Flag 0x80 announces the layout block and 0x04 two-byte character codes. The latter also makes
  // the codes of the kerning pair below two bytes wide.
  font2.id = 2, font2.flags = 0x84, font2.name = "Sans";
  font2.glyphs = {square, square};
  font2.codes = {'O', 'K'};
  // Ascent, descent and leading, then one advance and one bounding box for each glyph, then the
  // kerning pairs. The number of glyphs is not repeated here, so adding a glyph means adding an
  // advance and a box too. The one pair moves K after O by 0xFFF0, which is -16.
  font2.layout = Bytes()
                     .u16(900)
                     .u16(200)
                     .u16(0)
                     .u16(500)
                     .u16(500)
                     .add(Rect(7, 0, 60, 0, 60))
                     .add(Rect(7, 0, 60, 0, 60))
                     .u16(1)
                     .u16('O')
                     .u16('K')
                     .u16(0xFFF0);
  TextStyle style;
  // 0x80 marks a style record; 0x08, 0x04 and 0x01 say that a font with its height, a colour and
  // an x offset follow.
  style.flags = 0x8D, style.font = 1, style.color = {0, 0, 0}, style.x = 20, style.height = 240;
  // The two single bytes before the style are the widths of a glyph index and an advance, and
  // GlyphRun must be given the same 1 and 10. One bit reaches glyphs 0 and 1, and ten signed bits
  // reach 511, enough for 300. The last zero byte ends the records.
  const ByteVec text = Bytes()
                           .u16(3)
                           .add(Rect(12, 0, 2000, 0, 400))
                           .add(NoMatrix())
                           .u8(1)
                           .u8(10)
                           .add(style.bytes())
                           .add(GlyphRun(2, {{0, 300}, {1, 300}}, 1, 10))
                           .u8(0);
  // The flag word decides which fields follow: 0x01 the font id and height, 0x04 the RGBA colour,
  // 0x2000 the alignment, margins, indent and leading, and 0x80 the initial text. The variable
  // name, here field, is present regardless of the flags.
  const ByteVec edit = Bytes()
                           .u16(4)
                           .add(Rect(12, 0, 2000, 0, 400))
                           .u16(0x2000 | 0x80 | 0x04 | 0x01)
                           .u16(2)
                           .u16(240)
                           .add(Bytes{0, 0, 0, 255})
                           .u8(1)
                           .u16(0)
                           .u16(0)
                           .u16(0)
                           .u16(0)
                           .str("field")
                           .str("OK");
  Movie m;
  m.tag(10, DefineFontBody(1, {square, square})).tag(13, FontInfoBody(1, "Serif", 0, {'H', 'i'}));
  // The second information tag for font 1 gives the same letters as two-byte codes, with wide flag
  // 1 and a language code, where the first used one byte each.
  m.tag(62, FontInfoBody(1, "Serif", 1, Bytes().u16('H').u16('i'), 1)).tag(48, font2.body());
  m.tag(11, text)
      .tag(37, edit)
      .tag(4, Bytes().u16(3).u16(1).u8(0))
      .tag(26, Bytes().u8(0x02).u16(2).u16(4));
  return m.showFrame().end();
}

// Buttons of both versions with a sound and a colour transform attached.
Movie Buttons() {
  const ByteVec shape = Bytes().u16(1).add(Rect(1, 0, 0, 0, 0)).u8(0).u8(0).u8(0);
  // Neither an add nor a multiply part, only the two clear flags and a field width. Button records
  // of DefineButton2 carry a colour transform, those of DefineButton do not, so only button2 uses
  // it.
  const ByteVec noCx = Bits().bit(false).bit(false).u(1, 4).bytes();
  // State flags 0x0F show the shape in the up, over, down and hit states. A zero byte ends the
  // records, and the script is a Stop action (0x07) with its end marker.
  const ByteVec button =
      Bytes().u16(2).add(ButtonRecord(0x0F, 1, 1, Translate(8, 100, -40))).u8(0).u8(0x07).u8(0);
  // In the action part, size 0 marks the last condition block, and condition 0x0008 is the release
  // of the mouse over the button.
  const ByteVec button2 = Bytes()
                              .u16(3)
                              .u8(0)
                              .u16(11)
                              .add(ButtonRecord(0x0F, 1, 1, NoMatrix(), noCx))
                              .u8(0)
                              .u16(0)
                              .u16(0x0008)
                              .u8(0x07)
                              .u8(0);
  Movie m;
  // The sound flags 0x2E split into format 2 (MP3), rate 3 (44 kHz), 16-bit samples and mono.
  m.tag(14, Bytes().u16(5).u8(0x2E).u32(4).u8(0xFF).u8(0xFB))
      .tag(2, shape)
      .tag(7, button)
      .tag(34, button2);
  // The tag has one slot for each of four button transitions. A slot with sound 0 ends there,
  // while sound 5 is followed by its settings: 0x08 brings an envelope of one point, 0x04 a loop
  // count of 2.
  m.tag(17,
        Bytes().u16(2).u16(5).u8(0x08).u8(1).u32(0).u16(1).u16(2).u16(0).u16(5).u8(0x04).u16(2).u16(
            0));
  m.tag(23, Bytes().u16(2).add(AddColor(9, {255, 0, 0})));
  m.tag(4, Bytes().u16(2).u16(1).u8(0))
      .tag(26, Bytes().u8(0x02).u16(2).u16(3))
      .tag(15, Bytes().u16(5).u8(0x21).u32(7));
  return m.showFrame().end();
}

// Every bitmap kind, a DefineMovie and a sound, kept by export names.
Movie Media() {
  Movie m;
  m.tag(8, Bytes{0xFF, 0xD8, 0xFF, 0xD9});
  m.tag(6, Bytes().u16(1).add(Jpeg(4, 4))).tag(21, Bytes().u16(2).add(Jpeg(8, 2, {0xFF, 0xD9})));
  // The 32-bit field is the distance to the alpha data, so it must equal the length of the JPEG
  // before it. The alpha data is just the two bytes of a zlib header.
  m.tag(35, Bytes()
                .u16(3)
                .u32(static_cast<uint32_t>(Jpeg(2, 2).size()))
                .add(Jpeg(2, 2))
                .u8(0x78)
                .u8(0x9C));
  // Format 3 is palette based and has an extra byte, the palette size less one, so 1 means two
  // colours. Format 5 stores direct colours and has no such byte.
  m.tag(20, Bytes().u16(4).u8(3).u16(2).u16(2).u8(1).u8(0x78))
      .tag(36, Bytes().u16(5).u8(5).u16(3).u16(1).u8(0x78));
  m.tag(38, Bytes().u16(6).str("other.swf"))
      .tag(14, Bytes().u16(7).u8(0x0F).u32(2).u8(1).u8(2).u8(3).u8(4));
  // The range must cover the ids defined above: 1 to 5 the bitmaps, 6 the movie and 7 the sound.
  // Each gets its own export tag, with names m1 to m7.
  for (uint16_t id = 1; id <= 7; ++id)
    m.tag(56, Bytes().u16(1).u16(id).str("m" + std::to_string(id)));
  return m.showFrame().end();
}

// A video stream placed on the main timeline and inside a sprite, its frames over three frames.
Movie Video() {
  // A frame names its stream (1) and its number, followed by two bytes of picture data.
  const auto frame = [](uint16_t n) { return Bytes().u16(1).u16(n).u8(0x12).u8(0x34).vec(); };
  // The frame inside the sprite is number 9, although the stream declares only three frames.
  const ByteVec sprite = Bytes()
                             .u16(2)
                             .u16(1)
                             .add(TagRecord(26, Bytes().u8(0x02).u16(1).u16(1)))
                             .add(TagRecord(61, frame(9)))
                             .add(TagRecord(1, {}))
                             .add(TagRecord(0, {}));
  Movie m;
  m.frameCount(3).tag(60, Bytes().u16(1).u16(3).u16(16).u16(16).u8(0).u8(2));
  // Flags 0x12 place the stream with a ratio, and 0x11 in the later frames changes the ratio
  // alone. For video the ratio selects the frame to show, so it goes 0, 1, 2 in step with the
  // frame tags.
  m.tag(26, Bytes().u8(0x12).u16(1).u16(1).u16(0)).tag(61, frame(0)).tag(39, sprite).showFrame();
  m.tag(26, Bytes().u8(0x11).u16(1).u16(1)).tag(61, frame(1)).showFrame();
  // The last frame tag belongs to stream 9, which this movie does not define, and has no picture
  // data.
  m.tag(26, Bytes().u8(0x11).u16(1).u16(2))
      .tag(61, frame(2))
      .tag(61, Bytes().u16(9).u16(0))
      .showFrame();
  return m.end();
}

// Shapes of the three versions with every kind of fill, new styles and curves, a bitmap they
// fill with, and their placements.
ByteVec ShapesMovie() {
  const Shape square = Shape()
                           .fill(Solid(0xFF0000))
                           .line(20, 0x000000)
                           .moveTo(0, 0)
                           .fill0(1)
                           .lineStyle(1)
                           .lineTo(400, 0)
                           .lineTo(400, 400)
                           .lineTo(0, 400)
                           .lineTo(0, 0);
  const Shape gradient = Shape()
                             .fill(Linear({{0, 0xFFFFFF}, {255, 0x0000FF}}))
                             .fill(Radial({{0, 0x00FF00}}))
                             .moveTo(-200, -200)
                             .fill1(2)
                             .curveTo(0, -300, 200, -200)
                             .edge(0, 400)
                             .newStyles({Solid(0x123456)}, {Line{40, 0x654321}})
                             .fill0(1)
                             .lineStyle(1)
                             .lineTo(-200, -200);
  // The curve uses the full range of an edge record, whose fields have at most 17 signed bits. The
  // step to the control point is -65536, the lowest value, and from there to the end at y = -1 it
  // is 65535, the highest. The final relative edge returns to (0, 0).
  const Shape bitmap = Shape()
                           .fill(BitmapFill(1, 0x41, TranslateMatrix(20, 20)))
                           .fill(Solid(0x808080, 0x80))
                           .line(1, 0x000000, 0x40)
                           .moveTo(0, 0)
                           .fill0(1)
                           .fill1(2)
                           .lineStyle(1)
                           .curveTo(100, -65536, 200, -1)
                           .edge(-200, 1);
  // The bitmap takes id 1, so the shapes are 2, 3 and 4, and the placements use those ids. Shape
  // versions 1, 2 and 3 go with tags 2, 22 and 32.
  return Movie()
      .version(6)
      .frameCount(1)
      .tag(20, Bytes().u16(1).u8(3).u16(1).u16(1).u8(0).fill(8, 0x55))  // DefineBitsLossless
      .tag(2, square.tagBody(2, 1))
      .tag(22, gradient.tagBody(3, 2))
      .tag(32, bitmap.tagBody(4, 3))
      .tag(26, Bytes().u8(0x02).u16(1).u16(2))
      .tag(26, Bytes().u8(0x02).u16(2).u16(3))
      .tag(26, Bytes().u8(0x02).u16(3).u16(4))
      .showFrame()
      .end()
      .fws();
}

// A morph shape with solid, gradient and bitmap fills, tweened over two frames.
ByteVec MorphMovie() {
  // Both outlines need the same edges in the same order (line, curve, line), because a morph pairs
  // them one by one. Fill and line choices are set on the start outline only. Colours are RGBA
  // pairs, so the solid fill goes from opaque red to blue at alpha 0x80.
  const Morph morph =
      Morph()
          .fill(MorphSolid(0xFF0000FF, 0x0000FF80))
          .fill(MorphLinear({{0, 0x000000FF, 0, 0xFFFFFFFF}, {255, 0xFF00FFFF, 200, 0x00FF00FF}}))
          .fill(MorphBitmap(1))
          .line(20, 80, 0x000000FF, 0xFF0000FF)
          .startBounds(0, 400, 0, 400)
          .endBounds(-100, 300, 0, 600)
          .startEdges(Shape()
                          .moveTo(0, 0)
                          .fill0(1)
                          .fill1(2)
                          .lineStyle(1)
                          .lineTo(400, 0)
                          .curveTo(400, 400, 0, 400)
                          .lineTo(0, 0))
          .endEdges(
              Shape().moveTo(-100, 0).lineTo(300, 0).curveTo(300, 600, -100, 600).lineTo(-100, 0));
  // The ratio runs from 0 for the start shape to 65535 for the end, so 32768 in the second frame
  // is about halfway: the line is then about 50 twips wide, between 20 and 80.
  return Movie()
      .version(6)
      .frameCount(2)
      .tag(20, Bytes().u16(1).u8(3).u16(1).u16(1).u8(0).fill(8, 0x55))
      .tag(46, morph.tagBody(2))
      .tag(26, Bytes().u8(0x12).u16(1).u16(2).u16(0))
      .showFrame()
      .tag(26, Bytes().u8(0x11).u16(1).u16(32768))
      .showFrame()
      .end()
      .fws();
}

// A script that uses every action kind the model parses, with branches of every sort.
ByteVec EveryKindScript() {
  const Bytes body = Bytes().act(0x96, Bytes().u8(4).u8(1)).act(0x3E);
  // The long push holds one value of each type from 0 to 9; types 8 and 9 index the constant pool,
  // so the pool comes first. Among the branches, the If skips the 5-byte Jump after it, and that
  // Jump's 0xFFF6 (-10) leads back over both records to the If. The With covers the one-byte Stop,
  // and the wait actions skip a count of actions, not of bytes. Codes from 0x80 up carry a length,
  // so a reader can step over 0xA5 without knowing it.
  return Bytes()
      .act(0x88, Bytes().u16(2).str("x").str("onLoad"))
      .act(0x96, Bytes()
                     .u8(0)
                     .str("s")
                     .u8(1)
                     .f32(1.5f)
                     .u8(2)
                     .u8(3)
                     .u8(4)
                     .u8(2)
                     .u8(5)
                     .u8(1)
                     .u8(6)
                     .f64(3.141592653589793)
                     .u8(7)
                     .u32(42)
                     .u8(8)
                     .u8(0)
                     .u8(9)
                     .u16(1))
      .act(0x9B, Bytes().str("f").u16(1).str("a").u16(static_cast<uint16_t>(body.size())))
      .add(body)
      .act(0x9D, Bytes().u16(5))
      .act(0x99, Bytes().u16(0xFFF6))
      .act(0x94, Bytes().u16(1))
      .act(0x07)
      .act(0x8A, Bytes().u16(2).u8(1))
      .act(0x81, Bytes().u16(3))
      .act(0x8D, Bytes().u8(1))
      .act(0x83, Bytes().str("http://a").str("_self"))
      .act(0x87, Bytes().u8(0))
      .act(0x8B, Bytes().str("/m"))
      .act(0x8C, Bytes().str("l"))
      .act(0x9A, Bytes().u8(0x42))
      .act(0x9F, Bytes().u8(3).u16(2))
      .act(0x9E, Bytes{1})
      .act(0xA5, Bytes{1, 2})
      .act(0x00)
      .vec();
}

// Damage the safe import must walk around: garbage behind a jump, a jump into a record, a
// jump before the start, a jump to itself, a count past the end and a record cut short.
ByteVec DamagedScript() {
  // Offsets count from the end of the jumping record. The first Jump ends at 5 and clears the
  // three 0xFF bytes; the If ends at 13 and lands on 15, inside the push at 13 to 20. The next
  // Jump ends at 26 and goes back 256, and the If at 26 goes back its own 5 bytes. A skip count of
  // 9 then faces one remaining record, whose stated length is 30 with four bytes present.
  // Inserting anything between these records changes what they hit.
  return Bytes()
      .act(0x99, Bytes().u16(3))
      .fill(3, 0xFF)
      .act(0x9D, Bytes().u16(2))
      .act(0x96, Bytes().u8(7).u32(1))
      .act(0x99, Bytes().u16(0xFF00))
      .act(0x9D, Bytes().u16(0xFFFB))
      .act(0x8D, Bytes().u8(9))
      .actWithLength(0x96, 30, Bytes().u8(0).raw("cut"))
      .vec();
}

// try/catch/finally and a DefineFunction2 whose body loops.
ByteVec LaterVersionScript() {
  // The first try block is a Stop and a Jump, 1 + 5 = 6 bytes, and that Jump clears the one-byte
  // catch block to reach the finally block. The body of g is one 5-byte Jump by -5, so it loops on
  // itself. In h the flags 0x0145 preload this, arguments, _root and _global; parameter a goes to
  // register 3, while register 0 for b means that it stays a named variable.
  return Bytes()
      .act(0x8F, Bytes().u8(0).u16(6).u16(1).u16(1).u8(0))
      .act(0x07)
      .act(0x99, Bytes().u16(1))
      .act(0x06)
      .act(0x08)
      .act(0x8E, Bytes().str("g").u16(0).u8(1).u16(0).u16(5))
      .act(0x99, Bytes().u16(0xFFFB))
      // Parameters in registers, preloads, a catch into a register, and the one-byte actions.
      .act(0x8E, Bytes().str("h").u16(2).u8(4).u16(0x0145).u8(3).str("a").u8(0).str("b").u16(4))
      .act(0x8F, Bytes().u8(7).u16(1).u16(1).u16(1).u8(2))
      .act(0x2A)
      .act(0x2B)
      .act(0x2C)
      .act(0x69)
      .act(0x00)
      .vec();
}

// The version 7 actions as a compiler lays them out: a function with registers of its own
// around a try/catch/finally into a register, with throw, cast, extends and implements.
ByteVec LaterVersionShapes() {
  const auto var = [](const char* name) {
    return Bytes().act(0x96, Bytes().u8(0).str(name)).act(0x1C);
  };
  const auto reg = [](uint8_t r) { return Bytes().act(0x96, Bytes().u8(4).u8(r)); };
  // The blocks are built from the inside out, since each enclosing record states their sizes: the
  // catch block first, because the try block ends in a Jump over it.
  const ByteVec catchBlock = Bytes().add(reg(2)).act(0x26).vec();
  const ByteVec tryBlock = Bytes()
                               .add(reg(1))
                               .act(0x2A)
                               .act(0x99, Bytes().u16(static_cast<uint32_t>(catchBlock.size())))
                               .vec();
  // Cast takes the object from the top of the stack and the constructor below it, so T is pushed
  // before the register.
  const ByteVec finallyBlock = Bytes().add(var("T")).add(reg(1)).act(0x2B).act(0x26).vec();
  // After the three blocks come the class actions, whose operand order matters. Extends finds the
  // superclass B on top of A; implements finds the class A on top, then the count 1, then that
  // many interfaces, here I.
  const ByteVec body = Bytes()
                           .act(0x8F, Bytes()
                                          .u8(7)
                                          .u16(static_cast<uint32_t>(tryBlock.size()))
                                          .u16(static_cast<uint32_t>(catchBlock.size()))
                                          .u16(static_cast<uint32_t>(finallyBlock.size()))
                                          .u8(2))
                           .add(tryBlock)
                           .add(catchBlock)
                           .add(finallyBlock)
                           .add(var("A"))
                           .add(var("B"))
                           .act(0x69)
                           .add(var("I"))
                           .act(0x96, Bytes().u8(7).u32(1))
                           .add(var("A"))
                           .act(0x2C)
                           .vec();
  return Bytes()
      .act(0x8E, Bytes().str("f").u16(1).u8(3).u16(0x0001).u8(1).str("a").u16(
                     static_cast<uint32_t>(body.size())))
      .add(body)
      .act(0x00)
      .vec();
}

// The list is a reserved word, the union of the event flags used, one record per handler and a
// zero flag field as the end. From version 6 the flags take 32 bits (wide), before that 16; the
// sizes take 32 bits in both forms.
ByteVec ClipEvents(bool wide, const ByteVec& script) {
  Bytes events;
  if (wide) {
    events.u16(0).u32(0x20003).u32(0x3).u32(static_cast<uint32_t>(script.size())).add(script);
    // Flag 0x20000 is a key press, whose record has a key code before its script. The size covers
    // that byte too, hence the + 1, and the union above is 0x3 | 0x20000 = 0x20003.
    events.u32(0x20000).u32(static_cast<uint32_t>(script.size() + 1)).u8('k').add(script).u32(0);
  } else {
    events.u16(0).u16(0x3).u16(0x3).u32(static_cast<uint32_t>(script.size())).add(script).u16(0);
  }
  return events.vec();
}

Movie ScriptMovie(uint8_t version) {
  const ByteVec stop = Bytes().act(0x07).act(0x00);
  const ByteVec sprite =
      Bytes().u16(4).u16(1).add(TagRecord(12, stop)).add(TagRecord(1, {})).add(TagRecord(0, {}));
  Movie movie;
  movie.version(version).frameCount(2);
  // Tag 59 runs a script for a sprite, whose id comes first; it must be 4, as in the sprite's own
  // body.
  movie.tag(39, sprite).tag(59, Bytes().u16(4).add(DamagedScript()));
  // Flags 0xA2 announce a character id, a name and clip events, in that order. The width of the
  // event flags has to follow the movie's version, so versions 4 and 5 take the narrow form.
  movie.tag(26, Bytes().u8(0xA2).u16(1).u16(4).str("ball").add(
                    ClipEvents(version > 5, EveryKindScript())));
  movie.tag(12, EveryKindScript()).showFrame();
  movie.tag(12, LaterVersionScript()).tag(12, LaterVersionShapes()).tag(12, DamagedScript());
  movie.showFrame().end();
  return movie;
}

// Small movies, whole and damaged, from which the fuzz targets start.
void WriteFuzzSeeds(const std::filesystem::path& folder) {
  std::filesystem::create_directories(folder);
  const ByteVec plain = SampleMovie().fws();
  const ByteVec packed = SampleMovie().cws();
  ByteVec cut = packed;
  // Multiplied before dividing, so a packed movie of 300 bytes is cut to 200 and ends inside its
  // compressed data.
  cut.resize(cut.size() * 2 / 3);
  ByteVec lying = packed;
  // Bytes 4 to 7 of the header are the uncompressed file length, stored in the clear even in a
  // compressed movie. All ones claim 4294967295 bytes, while the data stays intact.
  lying[4] = lying[5] = lying[6] = lying[7] = 0xFF;
  // The .swf entries are whole files, the .bin entries bare action or clip-event bytes with no
  // movie around them. The empty-cws.swf entry is only the 8-byte header (signature, version,
  // length) with no compressed data after it.
  const std::pair<const char*, ByteVec> seeds[] = {
      {"plain.swf", plain},
      {"packed.swf", packed},
      {"cut.swf", cut},
      {"lying-length.swf", lying},
      {"version7.swf", Movie().version(7).showFrame().end().fws()},
      {"empty-cws.swf", Bytes().raw("CWS").u8(6).u32(8)},
      {"sprite.swf", Movie()
                         .tag(39, Bytes().u16(1).u16(1).add(TagRecord(1, {})).add(TagRecord(0, {})))
                         .tag(26, Bytes().u8(0x22).u16(1).u16(1).str("a"))
                         .tag(56, Bytes().u16(1).u16(1).str("clip"))
                         .showFrame()
                         .end()
                         .fws()},
      {"shapes.swf", ShapesMovie()},
      {"morph.swf", MorphMovie()},
      {"assets.swf", Movie()
                         .tag(57, Bytes().str("lib.swf").u16(2).u16(5).str("a").u16(6).str("b"))
                         .tag(4, Bytes().u16(5).u16(1).u8(0))
                         .showFrame()
                         .end()
                         .fws()},
      {"scripts6.swf", ScriptMovie(6).fws()},
      {"scripts5.swf", ScriptMovie(5).fws()},
      {"scripts4.swf", ScriptMovie(4).fws()},
      {"actions-every-kind.bin", EveryKindScript()},
      {"actions-damaged.bin", DamagedScript()},
      {"actions-later.bin", LaterVersionScript()},
      {"actions-later-shapes.bin", LaterVersionShapes()},
      {"clip-events6.bin", ClipEvents(true, EveryKindScript())},
  };
  for (const auto& [name, bytes] : seeds) WriteFileBytes((folder / name).string(), bytes);
  const std::pair<const char*, Movie> characters[] = {{"fonts-texts.swf", FontsAndTexts()},
                                                      {"buttons.swf", Buttons()},
                                                      {"media.swf", Media()},
                                                      {"video.swf", Video()}};
  // Each of these is written twice, whole and cut to its first three quarters, under the same name
  // with cut- in front.
  for (const auto& [name, movie] : characters) {
    const ByteVec whole = movie.fws();
    ByteVec cut = whole;
    cut.resize(whole.size() * 3 / 4);
    WriteFileBytes((folder / name).string(), whole);
    WriteFileBytes((folder / ("cut-" + std::string(name))).string(), cut);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::string(argv[1]) == "--fuzz-seeds") {
    WriteFuzzSeeds(argv[2]);
    return 0;
  }
  if (argc != 2) {
    std::fprintf(stderr, "usage: trevanne-make-sample OUTPUT.swf | --fuzz-seeds FOLDER\n");
    return 2;
  }
  std::error_code ec;
  // A plain file name has an empty parent path, for which there is nothing to create; the error
  // goes to ec and is ignored, so the write below is tried either way.
  std::filesystem::create_directories(std::filesystem::path(argv[1]).parent_path(), ec);
  WriteFileBytes(argv[1], SampleMovie().cws(9));
  return 0;
}
