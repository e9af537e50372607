/*
 * Reads, writes and dumps the background colour and the frame label, noting for a label whether a
 * byte followed its name.
 */
#include "model/ControlTags.h"

#include "swf/SwfStream.h"
#include "swf/TagDump.h"

namespace trevanne {

SetBkgColorTag::SetBkgColorTag() {
  Color.Parent = this;
}

void SetBkgColorTag::Clear() {
  Tag::Clear();
  Color.Clear();
}

void SetBkgColorTag::ImportBodyFrom(SwfStream& s, int32_t) {
  Color.ImportFrom(s);
}

void SetBkgColorTag::ExportBodyTo(SwfStream& s) {
  Color.ExportTo(s);
}

void SetBkgColorTag::DumpBody(DumpWriter& w) {
  w.Color("color", Color);
}

void FrameLabelTag::DumpBody(DumpWriter& w) {
  w.Text("name", Name);
  if (HasAnchorByte) w.Field("anchor flag", AnchorFlag);
}

void FrameLabelTag::Clear() {
  Tag::Clear();
  Name.clear();
  HasAnchorByte = false;
  AnchorFlag = 0;
}

void FrameLabelTag::ImportBodyFrom(SwfStream& s, int32_t length) {
  // Taken before the name moves the position. With a length of 6, the name "menu" and its closing
  // zero use 5 bytes, so one is left for the anchor flag.
  const int32_t end = s.Pos() + length;
  Name = s.ReadString();
  if (s.Pos() < end) {
    HasAnchorByte = true;
    AnchorFlag = s.ReadByte();
  }
}

void FrameLabelTag::ExportBodyTo(SwfStream& s) {
  s.WriteString(Name);
  if (HasAnchorByte) s.WriteByte(AnchorFlag);
}

}  // namespace trevanne
