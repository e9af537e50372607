/*
 * Builds a movie that shows a single symbol, in a form chosen by its tag code and the requested
 * view. BuildSymbolMovie sizes the stage to the symbol's bounds and lets RouteOf pick the one
 * function that fills the movie. Typically that function writes records into the shared scratch
 * stream, reads them back as a frame, and then adds the placements, removals or sound start that
 * bring the symbol to life. Writing marks the source's tags, so its dictionary is prepared for
 * export before a route runs.
 */
#include "writers/SaveTagSwf.h"

#include <new>
#include <utility>
#include <vector>

#include "core/StatusManager.h"
#include "model/ButtonTags.h"
#include "model/Dict.h"
#include "model/DisplayTags.h"
#include "model/Flash.h"
#include "model/FontTags.h"
#include "model/Frame.h"
#include "model/Shapes.h"
#include "model/SpriteTags.h"
#include "model/VideoTags.h"
#include "swf/SwfStream.h"
#include "writers/PartialMovie.h"

namespace trevanne {
namespace {

using PO2 = PlaceObject2Tag;

constexpr uint16_t kSymbolDepth = 1;
// Rates are 8.8 fixed point: 5 * 256 = 1280, and 15 * 256 = 3840.
constexpr uint16_t kGlyphFrameRate = 1280;    // 5 frames a second
constexpr uint16_t kDrawingFrameRate = 3840;  // 15 frames a second
constexpr int32_t kDrawingFrames = 50;        // about this many frames draw a shape
constexpr int32_t kMorphSteps = 15;           // frames after the start of a tween
constexpr uint16_t kMorphRatioStep = 4369;    // 15 steps reach 65535

// What the new movie shows of a symbol.
enum class Route { Plain, Placed, Bitmap, Glyphs, Sound, Morph, Video, Drawing, States, Timeline };

bool IsBitmap(uint16_t code) {
  switch (code) {
    case TagCode::DefineBits:
    case TagCode::DefineBitsLossless:
    case TagCode::DefineBitsJpeg2:
    case TagCode::DefineBitsJpeg3:
    case TagCode::DefineBitsLossless2:
      return true;
    default:
      return false;
  }
}

bool IsShape(uint16_t code) {
  return code == TagCode::DefineShape || code == TagCode::DefineShape2 ||
         code == TagCode::DefineShape3;
}

bool IsButton(uint16_t code) {
  return code == TagCode::DefineButton || code == TagCode::DefineButton2;
}

// The characters that views 1 and 2 simply place, whatever else view 2 does with them.
bool IsPlacedCharacter(uint16_t code) {
  switch (code) {
    case TagCode::DefineText:
    case TagCode::DefineText2:
    case TagCode::DefineEditText:
    case TagCode::DefineMovie:
    case TagCode::ImportAssets:
      return true;
    default:
      return false;
  }
}

// Plain here means that the code is no media type, which RouteOf takes as the cue to go on
// testing.
Route MediaRoute(uint16_t code) {
  if (IsBitmap(code)) return Route::Bitmap;
  switch (code) {
    case TagCode::DefineFont:
    case TagCode::DefineFont2:
      return Route::Glyphs;
    case TagCode::DefineSound:
      return Route::Sound;
    case TagCode::DefineMorph:
      return Route::Morph;
    case TagCode::VideoStream:
      return Route::Video;
    default:
      return Route::Plain;
  }
}

// A mode other than Placed or Parts gives Plain whatever the code. Media and the simply placed
// characters take the same route in both views; shapes, buttons and sprites are what the view
// decides. DefineShape, for example, is drawn step by step in Parts and set down whole in Placed.
Route RouteOf(uint16_t code, int mode) {
  if (mode != SymbolView::Placed && mode != SymbolView::Parts) return Route::Plain;
  if (const Route media = MediaRoute(code); media != Route::Plain) return media;
  if (IsPlacedCharacter(code)) return Route::Placed;
  const bool parts = mode == SymbolView::Parts;
  if (IsShape(code)) return parts ? Route::Drawing : Route::Placed;
  if (IsButton(code)) return parts ? Route::States : Route::Placed;
  if (code == TagCode::DefineSprite) return parts ? Route::Timeline : Route::Placed;
  return Route::Plain;
}

// Everything one symbol build needs at hand.
struct SymbolBuild {
  Tag& symbol;
  Dict& source;
  Flash& movie;
  SwfStream& scratch;

  // Compares the tag itself, not just its ID: a tag whose VirID leads to another tag, or to none,
  // does not count as a character of the dictionary, and WriteSymbol then exports it directly.
  bool IsCharacter() const { return source.FindByVirID(symbol.VirID) == &symbol; }
  uint16_t ID() const { return static_cast<uint16_t>(symbol.ChrID); }
  // The symbol with its dependencies and export names.
  void WriteSymbol() {
    if (IsCharacter()) {
      source.ExportVirTagTo(symbol.VirID, scratch);
    } else {
      symbol.ExportWithRelated(scratch);
    }
  }
  Frame& WriteSymbolFrame() {
    WriteSymbol();
    return ReadBackAsNewFrame(scratch, movie);
  }
};

// The helper shape of a bitmap takes the ID next to it.
uint16_t HelperShapeID(int32_t bitmapID) {
  // The result differs from the bitmap's ID and stays within 16 bits: 0 and 1 give 2, 7 gives 8,
  // and from 65530 up it steps down, so 65535 gives 65534.
  if (bitmapID <= 1) return 2;
  return static_cast<uint16_t>(bitmapID < 65530 ? bitmapID + 1 : bitmapID - 1);
}

// Creates an object for the list and adds it. The returned pointer is for filling in the fields;
// the list keeps the object. If adding throws, the object is freed here, as nothing else holds it
// yet.
template <class T, class... Args>
T* AddRecord(ObjList& list, Args&&... args) {
  T* obj = NewObj<T>(&list, std::forward<Args>(args)...);
  if (!obj) throw std::bad_alloc();
  try {
    list.AddObj(obj);
  } catch (...) {
    FreeObj(obj, &list);
    throw;
  }
  return obj;
}

// One of dx and dy must be 0. With GeneralLine off the record stands for a horizontal or vertical
// line, and Vertical tells which of the two deltas counts.
void AddStraightEdge(ShapeX& shape, int32_t dx, int32_t dy) {
  auto* edge = AddRecord<StraightEdgeRec>(shape);
  edge->GeneralLine = false;
  edge->Vertical = dx == 0;
  edge->DeltaX = dx;
  edge->DeltaY = dy;
}

// A rectangle of the bitmap's size filled with the bitmap, pixels scaled to twips.
void FillBitmapShape(DefineShapeTag& shape, Dict& dict, int32_t bitmapID, const SwfRect& bounds) {
  shape.Bounds.CopyFrom(&bounds);
  auto* fill = AddRecord<FSBitmap>(shape.Shape.FillStyles, false, uint8_t{0x41});
  fill->Bitmap.Set(bitmapID, &dict);
  fill->BitmapDict = &dict;
  fill->Matrix.HasScale = true;
  // The scale is 16.16 fixed point and a pixel is 20 twips wide, hence 20 * 65536.
  fill->Matrix.ScaleX = fill->Matrix.ScaleY = 20 * 65536;
  auto* start = AddRecord<StyleChangeRec>(shape.Shape, false);
  start->Flags = StyleChangeRec::HasFillStyle1;
  start->FillStyle1 = 1;
  // Drawing starts at 0,0, so a move is needed only when the bounds begin elsewhere.
  if (bounds.Xmin != 0 || bounds.Ymin != 0) {
    start->Flags |= StyleChangeRec::MoveTo;
    start->MoveDeltaX = bounds.Xmin;
    start->MoveDeltaY = bounds.Ymin;
  }
  const int32_t width = bounds.Xmax - bounds.Xmin, height = bounds.Ymax - bounds.Ymin;
  // Right, down, left, up, ending where it began: 200 by 100 gives (200,0), (0,100), (-200,0),
  // (0,-100). In this direction the inside lies to the right of each edge, the side that
  // FillStyle1 paints; reversing the order would need the other fill side.
  AddStraightEdge(shape.Shape, width, 0);
  AddStraightEdge(shape.Shape, 0, height);
  AddStraightEdge(shape.Shape, -width, 0);
  AddStraightEdge(shape.Shape, 0, -height);
}

// The shape belongs to this function until AddChrTag has taken it into the movie's dictionary; a
// failure before that frees it here.
void AddBitmapShape(Flash& movie, int32_t bitmapID, uint16_t shapeID, const SwfRect& bounds) {
  auto* shape = NewObj<DefineShapeTag>(nullptr, TagCode::DefineShape);
  if (!shape) throw std::bad_alloc();
  try {
    shape->ChrID = shapeID;
    shape->TagDict = &movie.MovieDict;
    FillBitmapShape(*shape, movie.MovieDict, bitmapID, bounds);
    movie.MovieDict.AddChrTag(shape);
  } catch (...) {
    FreeObj(shape, nullptr);
    throw;
  }
}

// A bitmap is shown through a shape filled with it. Its definition is read back first, so that it
// is in the new movie's dictionary when the shape refers to it by ID. Bitmap 7 is thus shown by
// placing shape 8.
void BuildBitmap(SymbolBuild& b) {
  Frame& frame = b.WriteSymbolFrame();
  SwfRect bounds;
  b.symbol.GetBounds(bounds);
  const uint16_t shapeID = HelperShapeID(b.symbol.ChrID);
  AddBitmapShape(b.movie, b.symbol.ChrID, shapeID, bounds);
  AddPlaceObject(frame, b.movie, shapeID, kSymbolDepth);
}

// A glyph as a shape of its own: one black solid fill and no line styles, the glyph's records
// selecting fill 1.
void WriteGlyphShape(SwfStream& s, ShapeX& glyph, uint16_t id, const SwfRect& bounds) {
  // The body is gathered apart because the header of a tag record states the body's length.
  SwfStream body;
  body.WriteWord(id);
  bounds.ExportTo(body);
  body.WriteByte(1);     // fill styles
  body.WriteByte(0x00);  // solid
  body.WriteByte(0);
  body.WriteByte(0);
  body.WriteByte(0);
  body.WriteByte(0);  // line styles
  // The 1 and 0 match the single fill style and the absent line styles written above.
  glyph.ExportTo(body, 1, 0);
  WriteLongTagRecord(s, TagCode::DefineShape, body);
}

// The font itself is not written. Each glyph becomes a shape with its 1-based index as ID: frame 3
// defines shape 3, empties the depth and places shape 3. A font without glyphs gives one blank
// frame.
void BuildGlyphs(SymbolBuild& b) {
  SetFrameRate(b.movie, kGlyphFrameRate);
  WhitenBackground(b.movie);
  auto* font = As<FontTag>(&b.symbol);
  if (!font || font->GlyphCount() == 0) {
    AddFrame(b.movie);
    return;
  }
  SwfRect bounds;
  font->GetBounds(bounds);
  for (int32_t i = 1; i <= font->GlyphCount(); ++i) {
    WriteGlyphShape(b.scratch, *font->Glyphs.GetAs<ShapeX>(i), static_cast<uint16_t>(i), bounds);
    Frame& frame = ReadBackAsNewFrame(b.scratch, b.movie);
    // A placement without Move needs a free depth, so the glyph before must go; the first frame
    // has none.
    if (i > 1) AddRemoveObject2(frame, b.movie, kSymbolDepth, 1);
    AddPlaceObject2(frame, b.movie, PO2::HasCharacter, kSymbolDepth, i);
  }
}

void BuildSound(SymbolBuild& b) {
  Frame& frame = b.WriteSymbolFrame();
  AddStartSound(frame, b.movie, b.ID());
}

// Makes 16 frames: the first places the morph at ratio 0, and each later one moves the same
// instance on. With i = 8 the ratio is 8 * 4369 = 34952, just past halfway.
void BuildMorph(SymbolBuild& b) {
  Frame& first = b.WriteSymbolFrame();
  AddPlaceObject2(first, b.movie, PO2::HasCharacter | PO2::HasMatrix | PO2::HasRatio, kSymbolDepth,
                  b.ID(), 0);
  for (int32_t i = 1; i <= kMorphSteps; ++i) {
    // Without HasCharacter the 0xFFFF passed as the ID is a mere filler; Move addresses the
    // instance already at the depth.
    AddPlaceObject2(AddFrame(b.movie), b.movie, PO2::Move | PO2::HasMatrix | PO2::HasRatio,
                    kSymbolDepth, 0xFFFF, static_cast<uint16_t>(i * kMorphRatioStep));
  }
}

void WriteVideoFrame(VideoStreamTag& stream, int32_t no, SwfStream& s) {
  VideoDataTag* frame = stream.GetVideoFrame(no);
  // Set by hand because ExportTo is called directly here; the mark records that this frame has
  // been written.
  frame->Exported = true;
  frame->ExportTo(s);
}

void BuildVideo(SymbolBuild& b) {
  auto* stream = As<VideoStreamTag>(&b.symbol);
  b.WriteSymbol();
  const int32_t count = stream ? stream->VideoFrames.Count() : 0;
  // Written into the same stream as the definition, so that the first movie frame brings both. A
  // stream without frames is still defined and placed.
  if (count > 0) WriteVideoFrame(*stream, 1, b.scratch);
  Frame& first = ReadBackAsNewFrame(b.scratch, b.movie);
  AddPlaceObject2(first, b.movie, PO2::HasCharacter | PO2::HasMatrix, kSymbolDepth, b.ID());
  BusyScope busy("Processing video frames");
  for (int32_t no = 2; no <= count; ++no) {
    WriteVideoFrame(*stream, no, b.scratch);
    Frame& frame = ReadBackAsNewFrame(b.scratch, b.movie);
    // The ratio of a video instance selects its frame counting from 0, so video frame 2 is shown
    // with ratio 1.
    AddPlaceObject2(frame, b.movie, PO2::Move | PO2::HasRatio, kSymbolDepth, 0xFFFF,
                    static_cast<uint16_t>(no - 1));
    // The 64-bit factor keeps the product from overflowing for large frame counts.
    Status().SetProgress(static_cast<int>(no * 100LL / count));
  }
}

// The outline of the first e records, as shape e, in place of the shape before it.
void AddDrawingFrame(SymbolBuild& b, int32_t e, int32_t previous) {
  b.symbol.ExportToEx(b.scratch, e, e);
  Frame& frame = ReadBackAsNewFrame(b.scratch, b.movie);
  // The removal names the ID of the shape before, which is the record count that shape was drawn
  // with.
  if (previous > 0) AddRemoveObject(frame, b.movie, previous, kSymbolDepth);
  AddPlaceObject(frame, b.movie, e, kSymbolDepth);
}

void BuildDrawing(SymbolBuild& b) {
  SetFrameRate(b.movie, kDrawingFrameRate);
  WhitenBackground(b.movie);
  auto* shape = As<DefineShapeTag>(&b.symbol);
  const int32_t n = shape ? shape->Shape.Count() : 0;
  if (n == 0) {
    AddFrame(b.movie);
    return;
  }
  // Integer division makes 50 a rough target: 99 records give step 1 and 99 frames, while 120 give
  // step 2 and the frames 1, 3, up to 119.
  const int32_t step = n <= kDrawingFrames ? 1 : n / kDrawingFrames;
  int32_t previous = 0;
  for (int32_t e = 1; e <= n; e += step) {
    AddDrawingFrame(b, e, previous);
    previous = e;
  }
  // The steps can miss the last record, as 119 does with 120 records; one more frame then shows
  // the complete shape. With 121 records the loop already ends on it.
  if (previous != n) AddDrawingFrame(b, n, previous);
}

struct ButtonState {
  uint8_t flag;
  const char* label;
};
// The flags are the bits tested in a record's Flags, so one record can belong to several states.
// The order here is the order of the frames.
constexpr ButtonState kButtonStates[] = {{1, "Up "}, {2, "Over "}, {4, "Down "}, {8, "Hit "}};

// The ID that the record's placement wrote (its placement warned already when it had to
// recover it).
int32_t PlacedID(const ButRec& rec) {
  // The removal has to name the same ID as the placement, so an ID that no longer resolves (-1)
  // falls back to the one read with the record.
  const int32_t current = rec.RecDict ? rec.RecDict->ChrIDOfVirID(rec.Character.Vir) : -1;
  return current != -1 ? current : rec.Character.IdAsRead;
}

// Makes one labelled frame per state, each removing what the state before showed and placing its
// own records. A record with Flags 3 is placed in the first frame, removed and placed again in the
// second, and removed in the third.
void BuildStates(SymbolBuild& b) {
  auto* button = As<ButtonTag>(&b.symbol);
  if (!button) {
    AddFrame(b.movie);
    return;
  }
  const ButRecList& records = button->Records();
  uint8_t shown = 0;  // the state of the frame before
  for (const ButtonState& state : kButtonStates) {
    for (int32_t i = 1; i <= records.Count(); ++i) {
      if (records.GetRec(i)->Flags & state.flag) records.GetRec(i)->ExportAsPo2Tag(b.scratch);
    }
    Frame& frame = ReadBackAsNewFrame(b.scratch, b.movie);
    // The label and then the removals are given positions from 1 on, ahead of the placements read
    // back, so that the depths are free before the new state uses them.
    int32_t position = 1;
    AddFrameLabel(frame, b.movie, state.label, position++);
    // Nothing is shown before the first state, so its frame gets no removals.
    for (int32_t i = 1; shown != 0 && i <= records.Count(); ++i) {
      const ButRec& rec = *records.GetRec(i);
      if (!(rec.Flags & shown)) continue;
      AddRemoveObject(frame, b.movie, PlacedID(rec), rec.Depth, position++);
    }
    shown = state.flag;
  }
}

// The sprite's frames become the main timeline of the new movie, hence isSprite is false; the
// sprite's own definition is not written.
void BuildTimeline(SymbolBuild& b) {
  auto* sprite = As<DefineSpriteTag>(&b.symbol);
  if (!sprite) {
    AddFrame(b.movie);
    return;
  }
  sprite->Frames.ExportTo(b.scratch, &b.source);
  // Stream positions count from 1, so reading starts at 1 and the limit lies one past the last
  // byte. This route reads the frames itself instead of through ReadBackAsNewFrame, and so rewinds
  // and empties the stream itself.
  b.scratch.SetPos(1);
  b.movie.Frames.ImportFrom(b.scratch, &b.movie.MovieDict, sprite->Frames.Count(),
                            b.scratch.Size() + 1, /*isSprite=*/false);
  b.scratch.Clear();
}

void BuildPlaced(SymbolBuild& b) {
  Frame& frame = b.WriteSymbolFrame();
  AddPlaceObject(frame, b.movie, b.ID(), kSymbolDepth);
}

// Nothing of the new movie uses what a symbol alone brings: its frame keeps every character
// read back, which writes the special tags that belong to them after them.
void BuildPlain(SymbolBuild& b) {
  Frame& frame = b.WriteSymbolFrame();
  for (const oBaseObj* obj : b.movie.MovieDict.ChrTags().Items())
    frame.KeptCharacters.push_back(static_cast<const Tag*>(obj)->VirID);
}

void BuildRoute(SymbolBuild& b, Route route) {
  switch (route) {
    case Route::Plain:
      return BuildPlain(b);
    case Route::Placed:
      return BuildPlaced(b);
    case Route::Bitmap:
      return BuildBitmap(b);
    case Route::Glyphs:
      return BuildGlyphs(b);
    case Route::Sound:
      return BuildSound(b);
    case Route::Morph:
      return BuildMorph(b);
    case Route::Video:
      return BuildVideo(b);
    case Route::Drawing:
      return BuildDrawing(b);
    case Route::States:
      return BuildStates(b);
    case Route::Timeline:
      return BuildTimeline(b);
  }
}

}  // namespace

// Shapes get Placed although Parts could draw them step by step. For fonts the choice changes
// nothing, as RouteOf sends them to Glyphs in both views.
int SaveSelectedSymbolMode(uint16_t code) {
  switch (code) {
    case TagCode::DefineButton:
    case TagCode::DefineButton2:
    case TagCode::DefineFont:
    case TagCode::DefineFont2:
    case TagCode::DefineSprite:
      return SymbolView::Parts;
    default:
      return SymbolView::Placed;
  }
}

void BuildSymbolMovie(oBaseObj* obj, Flash& movie, uint8_t actionsMode, int mode) {
  // Cleared before the checks, so that a refused object leaves an empty movie and not what it held
  // before.
  movie.Clear();
  if (!obj || !As<Tag>(obj)) return;
  auto* tag = static_cast<Tag*>(obj);
  if (!tag->TagDict) return;
  PartialWriteScope switches(actionsMode);
  SwfRect bounds;
  tag->GetBounds(bounds);
  StartPartialMovie(movie, *tag->TagDict, bounds);
  SwfStream scratch;
  scratch.SetDelta(4096);
  tag->TagDict->PrepareExport();
  SymbolBuild build{*tag, *tag->TagDict, movie, scratch};
  BuildPartialMovie(movie, [&] { BuildRoute(build, RouteOf(tag->TagID, mode)); });
}

void SaveTagSwf(oBaseObj* tag, const std::string& file, bool overwrite, int mode,
                uint8_t actionsMode) {
  Flash movie;
  BuildSymbolMovie(tag, movie, actionsMode, mode);
  movie.SaveToFile(file, overwrite);
}

}  // namespace trevanne
