/*
 * Reads, writes and dumps two tags that carry a script, leaving the bytecode itself to the script
 * object. One body is the script alone, the other puts a sprite ID before it. Reading resolves
 * that ID through the dictionary, and writing uses the relation as it then stands.
 */
#include "model/ActionTags.h"

#include "actions/PcodeText.h"
#include "model/Dict.h"
#include "swf/SwfStream.h"
#include "swf/TagDump.h"

namespace trevanne {

// ---- DoAction ----

DoActionTag::DoActionTag() {
  Script.Parent = this;
}

void DoActionTag::Clear() {
  Tag::Clear();
  Script.Clear();
}

void DoActionTag::ImportBodyFrom(SwfStream& s, int32_t length) {
  Script.ImportFrom(s, length);
}

void DoActionTag::ExportBodyTo(SwfStream& s) {
  Script.ExportTo(s);
}

void DoActionTag::DumpBody(DumpWriter& w) {
  DumpScript(w, Script);
}

// ---- DoInitAction ----

InitClipTag::InitClipTag() {
  Script.Parent = this;
}

void InitClipTag::Clear() {
  Tag::Clear();
  Sprite.Reset();
  Script.Clear();
}

void InitClipTag::ImportBodyFrom(SwfStream& s, int32_t length) {
  Sprite.Read(s, TagDict);
  RelatedVirID = Sprite.Vir;
  // The sprite ID took the first 2 bytes: a body of 10 leaves 8 for the script.
  Script.ImportFrom(s, length - 2);
}

void InitClipTag::ExportBodyTo(SwfStream& s) {
  const CharRef sprite{Sprite.IdAsRead, RelatedVirID};
  sprite.Write(s, TagDict, "InitClipTag.ExportBodyTo:recovering ChrID");
  Script.ExportTo(s);
}

void InitClipTag::DumpBody(DumpWriter& w) {
  w.Field("sprite", Sprite.IdAsRead);
  DumpScript(w, Script);
}

int32_t InitClipTag::ReferencedChrID() const {
  return Sprite.IdAsRead == 0xFFFF ? -1 : Sprite.IdAsRead;
}

}  // namespace trevanne
