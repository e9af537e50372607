/*
 * Reads, writes, measures and dumps the records that place characters on the display list or take
 * them off. An import fills the fields and keeps the character as a CharRef; the exports look the
 * character up again through TagDict. ExportPreTagsTo emits that character, ExportBodyTo writes
 * the record in the field order of the import, and for PlaceObject2 ExportPostTagsTo adds video
 * frames. In PlaceObject2 the Flags byte governs which optional fields are read, written and
 * dumped.
 */
#include "model/DisplayTags.h"

#include "actions/PcodeText.h"
#include "model/Dict.h"
#include "model/ExportSwitches.h"
#include "model/Frame.h"
#include "model/TagNames.h"
#include "model/VideoTags.h"
#include "swf/SwfStream.h"
#include "swf/TagDump.h"

namespace trevanne {
namespace {

// The bounds of a placed character, transformed by the placement's matrix; the empty bounds
// when the character is unknown.
void PlacedBounds(const Dict* dict, const CharRef& character, const SwfMatrix* matrix,
                  SwfRect& rect) {
  Tag* tag = dict ? dict->FindByVirID(character.Vir) : nullptr;
  if (!tag) {
    rect.SetEmptyBounds();
    return;
  }
  tag->GetBounds(rect);
  if (matrix) matrix->FindMinTransformedRect(rect);
}

void DumpClipActions(DumpWriter& w, ClipActionList& list) {
  w.Begin("clip actions");
  for (int32_t i = 1; i <= list.Count(); ++i) {
    ClipAction* handler = list.GetClipAction(i);
    std::string keyword;
    const std::string events = ClipEventNames(handler->EventFlags, handler->KeyCode, keyword);
    w.Field("handler", keyword + " (" + events + ")");
    DumpScript(w, handler->Script);
  }
  w.End();
}

}  // namespace

// ---- PlaceObject ----

PlaceObjectTag::PlaceObjectTag() {
  Matrix.Parent = this;
  ColorTransform.Parent = this;
}

void PlaceObjectTag::Clear() {
  Tag::Clear();
  Character.Reset();
  Depth = 0;
  Matrix.Clear();
  HasColorTransform = false;
  ColorTransform.Clear();
}

// The record has no flag for the colour transform: bytes left after the matrix mean that there is
// one. With length 7, ID and depth take 4 bytes; a matrix of 3 bytes ends the record, one of 1
// byte leaves 2 for the transform.
void PlaceObjectTag::ImportBodyFrom(SwfStream& s, int32_t length) {
  const int32_t end = s.Pos() + length;
  Character.Read(s, TagDict);
  Depth = s.ReadWord();
  Matrix.ImportFrom(s);
  if (s.Pos() < end) {
    ColorTransform.ImportFrom(s);
    // Of these methods only Clear lowers the flag again, and it alone decides whether an export
    // writes the transform.
    HasColorTransform = true;
  }
}

void PlaceObjectTag::ExportBodyTo(SwfStream& s) {
  Character.Write(s, TagDict, "PlaceObjectTag.ExportBodyTo:recovering ChrID");
  s.WriteWord(Depth);
  Matrix.ExportTo(s);
  if (HasColorTransform) ColorTransform.ExportTo(s);
}

void PlaceObjectTag::ExportPreTagsTo(SwfStream& s) {
  Character.ExportDependency(TagDict, s);
}

void PlaceObjectTag::GetBounds(SwfRect& rect) {
  PlacedBounds(TagDict, Character, &Matrix, rect);
}

void PlaceObjectTag::DumpBody(DumpWriter& w) {
  w.Field("character", Character.IdAsRead);
  w.Field("depth", Depth);
  w.Matrix("matrix", Matrix);
  if (HasColorTransform) w.ColorTransform("color transform", ColorTransform);
}

// ---- RemoveObject, RemoveObject2 ----

void RemoveObjectTag::Clear() {
  Tag::Clear();
  Character.Reset();
  Depth = 0;
}

void RemoveObjectTag::ImportBodyFrom(SwfStream& s, int32_t) {
  Character.Read(s, TagDict);
  Depth = s.ReadWord();
}

void RemoveObjectTag::ExportBodyTo(SwfStream& s) {
  Character.Write(s, TagDict, "RemoveObjectTag.ExportBodyTo:recovering ChrID");
  s.WriteWord(Depth);
}

// The dictionary writes a tag at most once, so a character placed earlier is not repeated here.
void RemoveObjectTag::ExportPreTagsTo(SwfStream& s) {
  Character.ExportDependency(TagDict, s);
}

void RemoveObjectTag::DumpBody(DumpWriter& w) {
  w.Field("character", Character.IdAsRead);
  w.Field("depth", Depth);
}

void RemoveObject2Tag::DumpBody(DumpWriter& w) {
  w.Field("depth", Depth);
}

void RemoveObject2Tag::Clear() {
  Tag::Clear();
  Depth = 0;
}

void RemoveObject2Tag::ImportBodyFrom(SwfStream& s, int32_t) {
  Depth = s.ReadWord();
}

void RemoveObject2Tag::ExportBodyTo(SwfStream& s) {
  s.WriteWord(Depth);
}

// ---- PlaceObject2 ----

PlaceObject2Tag::PlaceObject2Tag() {
  Matrix.Parent = this;
  ColorTransform.Parent = this;
  ClipActions.Parent = this;
}

void PlaceObject2Tag::Clear() {
  Tag::Clear();
  Flags = 0;
  Character.Reset();
  Name.clear();
  Depth = 0;
  Matrix.Clear();
  ColorTransform.Clear();
  Ratio = 0;
  ClipDepth = 0;
  ClipActions.Clear();
  ClipDepthAfterName = 1;
}

void PlaceObject2Tag::ImportBodyFrom(SwfStream& s, int32_t length) {
  const int32_t end = s.Pos() + length;
  // Flags come first because they tell which fields follow. With 0x12 the body is flags, depth,
  // character ID and ratio: 1 + 2 + 2 + 2 = 7 bytes.
  Flags = s.ReadByte();
  Depth = s.ReadWord();
  if (Has(HasCharacter)) Character.Read(s, TagDict);
  if (Has(HasMatrix)) Matrix.ImportFrom(s);
  if (Has(HasColorTransform)) ColorTransform.ImportFrom(s);
  if (Has(HasRatio)) Ratio = s.ReadWord();
  if (Has(HasName)) Name = s.ReadString();
  if (Has(HasClipDepth)) ClipDepth = s.ReadWord();
  // A record may claim clip actions and yet end here; the list is then not read, while the flag is
  // kept.
  if (Has(HasClipActionsFlag) && s.Pos() < end) {
    // The width must be known before the list is read. It follows the movie's version, 6 and up
    // being wide, so the header has to be in the dictionary before this tag is read.
    ClipActions.Wide = TagDict && TagDict->Header.Version > 5;
    ClipActions.ImportFrom(s, end - s.Pos());
  }
}

// Only the flags decide which optional fields are written: code that fills Ratio or Name must set
// HasRatio or HasName as well.
void PlaceObject2Tag::ExportBodyTo(SwfStream& s) {
  s.WriteByte(Flags);
  s.WriteWord(Depth);
  if (Has(HasCharacter))
    Character.Write(s, TagDict, "PlaceObject2Tag.ExportBodyTo:recovering ChrID");
  if (Has(HasMatrix)) Matrix.ExportTo(s);
  if (Has(HasColorTransform)) ColorTransform.ExportTo(s);
  if (Has(HasRatio)) s.WriteWord(Ratio);
  if (Has(HasName)) s.WriteString(Name);
  if (Has(HasClipDepth)) s.WriteWord(ClipDepth);
  if (Has(HasClipActionsFlag)) ClipActions.ExportTo(s);
}

void PlaceObject2Tag::ExportPreTagsTo(SwfStream& s) {
  if (Has(HasCharacter)) Character.ExportDependency(TagDict, s);
}

void PlaceObject2Tag::ExportPostTagsTo(SwfStream& s) {
  if (!TagDict) return;
  VideoStreamTag* stream = nullptr;
  if (Has(HasCharacter)) {
    stream = As<VideoStreamTag>(TagDict->FindByVirID(Character.Vir));
  } else if (!Switches().CollectingDependencies) {
    // Without a character the tag acts on what the display list holds at its depth.
    if (TimelineQuestions* timeline = InstalledTimelineQuestions()) {
      stream = timeline->VideoMovedBy(*this);
    }
  }
  if (!stream) return;
  // Ratio counts from 0 and CurrentVideoFrame from 1: ratio 4 means frame 5, and no ratio means
  // frame 1. It is set before ExportDueFrames runs on the stream.
  stream->CurrentVideoFrame = Has(HasRatio) ? Ratio + 1 : 1;
  stream->ExportDueFrames(s);
}

void PlaceObject2Tag::DumpBody(DumpWriter& w) {
  static const char* const kFlagNames[8] = {
      "Move",     "HasCharacter", "HasMatrix",    "HasColorTransform",
      "HasRatio", "HasName",      "HasClipDepth", "HasClipActions"};
  std::string flags;
  for (int bit = 0; bit < 8; ++bit) {
    if (Flags & (1 << bit)) flags += (flags.empty() ? "" : " ") + std::string(kFlagNames[bit]);
  }
  w.Field("flags", flags.empty() ? "none" : flags);
  w.Field("depth", Depth);
  if (Has(HasCharacter)) w.Field("character", Character.IdAsRead);
  if (Has(HasMatrix)) w.Matrix("matrix", Matrix);
  if (Has(HasColorTransform)) w.ColorTransform("color transform", ColorTransform);
  if (Has(HasRatio)) w.Field("ratio", Ratio);
  if (Has(HasName)) w.Text("name", Name);
  if (Has(HasClipDepth)) w.Field("clip depth", ClipDepth);
  if (Has(HasClipActionsFlag)) DumpClipActions(w, ClipActions);
}

void PlaceObject2Tag::GetBounds(SwfRect& rect) {
  // A move has no character of its own, and unlike ExportPostTagsTo this does not ask the timeline
  // what is at the depth.
  if (!Has(HasCharacter)) {
    rect.SetEmptyBounds();
    return;
  }
  PlacedBounds(TagDict, Character, Has(HasMatrix) ? &Matrix : nullptr, rect);
}

}  // namespace trevanne
