/*
 * Reads, writes, measures and dumps buttons and the special tags tied to them. While reading, a
 * button's record list gives its records the button's dictionary, and through it a record later
 * finds its character by virtual key, for bounds as well as for export. An export first puts out
 * what the records and sounds need, then the button's body, then the colour and sound tags that
 * refer to it. Those tags hold the link in the other direction: their body names the button by ID,
 * and RelatedVirID is what the dictionary finds them by.
 */
#include "model/ButtonTags.h"

#include "actions/PcodeText.h"
#include "core/ErrorManager.h"
#include "core/MyUtils.h"
#include "core/ScopeGuard.h"
#include "model/Dict.h"
#include "model/TagBody.h"
#include "model/TagNames.h"
#include "swf/SwfStream.h"
#include "swf/TagDump.h"

namespace trevanne {
namespace {

// A button's bounds ask its states' characters, which may be buttons again; a file can chain
// them deeper than the stack allows, so beyond this depth a state counts as empty.
constexpr int kMaxBoundsNesting = 64;
// One counter shared by the records of all buttons, so bounds must be measured on one thread at a
// time.
int boundsNesting = 0;

// The reference of a special tag to its button: the related character once it is resolved,
// also when that happened after reading.
CharRef CurrentButton(const CharRef& button, VirKey related) {
  CharRef current = button;
  // 0 means the link was not resolved, and the key found while reading stays. The change goes into
  // a copy, so the tag's own reference keeps what was read.
  if (related != 0) current.Vir = related;
  return current;
}

int32_t ButtonIdOf(const CharRef& button) {
  // -1 stands for no button, and Dict::ResolveRelated passes over it without a warning.
  return button.IdAsRead == 0xFFFF ? -1 : button.IdAsRead;
}

std::string HexByte(uint8_t b) {
  return "0x" + HexDigits(b, 2);
}

}  // namespace

// ---- records ----

ButRec::ButRec() {
  ObjectID = ObjID::ButRec;
  Matrix.Parent = this;
}

// RecDict is left alone, so a cleared record can be read again against the same dictionary.
void ButRec::Clear() {
  Flags = 0;
  Character.Reset();
  Depth = 0;
  Matrix.Clear();
}

// RecDict must be set before this call, because the character reference is read against it.
void ButRec::ImportFrom(SwfStream& s) {
  Flags = s.ReadByte();
  Character.Read(s, RecDict);
  Depth = s.ReadWord();
  Matrix.ImportFrom(s);
}

void ButRec::ExportTo(SwfStream& s) {
  s.WriteByte(Flags);
  Character.Write(s, RecDict, "ButRec.ExportTo:recovering ButtonID");
  s.WriteWord(Depth);
  Matrix.ExportTo(s);
}

void ButRec::ExportPreTagsTo(SwfStream& s) const {
  Character.ExportDependency(RecDict, s);
}

void ButRec::GetBounds(SwfRect& rect) const {
  ++boundsNesting;
  // Declared right after the increment so that the early return and an exception from a nested tag
  // lower the count as well.
  const ScopeGuard nesting([] { --boundsNesting; });
  Tag* tag = RecDict ? RecDict->FindByVirID(Character.Vir) : nullptr;
  // The count includes this call: the 64th nested record is still measured, the 65th gives empty
  // bounds. An unknown character ends the same way.
  if (!tag || boundsNesting > kMaxBoundsNesting) {
    rect.SetEmptyBounds();
    return;
  }
  tag->GetBounds(rect);
  Matrix.FindMinTransformedRect(rect);
}

// The character goes out first because the tag written here refers to it. The body is built in a
// stream of its own, since its length has to stand in the header before it.
void ButRec::ExportAsPo2Tag(SwfStream& s) {
  Character.ExportDependency(RecDict, s);
  SwfStream body;
  const CXForm* cx = ColorTransformOf();
  // PlaceObject2 flags: 2 announces a character, 4 a matrix and 8 a colour transform. 0x06 is
  // therefore the first two and 0x0E all three, and the fields below must follow in that order.
  body.WriteByte(cx ? 0x0E : 0x06);
  body.WriteWord(Depth);
  Character.Write(body, RecDict, Po2Warning());
  Matrix.ExportTo(body);
  if (cx) cx->ExportTo(body);
  const int32_t length = body.Size();
  // The low six bits of the header hold the length, and 63 there means that a 32-bit length
  // follows. A body of 62 bytes has the short header; one of exactly 63 already needs the long
  // one.
  if (length >= 63) {
    s.WriteWord(TagCode::PlaceObject2 << 6 | 63);
    s.WriteLong(static_cast<uint32_t>(length));
  } else {
    s.WriteWord(static_cast<uint16_t>(TagCode::PlaceObject2 << 6 | length));
  }
  s.WriteBytes(body.Data(), length);
}

void ButRec::DumpTo(DumpWriter& w) const {
  w.Begin("record");
  std::string states = ButtonStateNames(Flags & 15);
  // A record without state bits gives an empty string, on which pop_back is not allowed.
  if (!states.empty()) states.pop_back();
  w.Field("flags", HexByte(Flags) + (states.empty() ? "" : " " + states));
  w.Field("character", Character.IdAsRead);
  w.Field("depth", Depth);
  w.Matrix("matrix", Matrix);
  if (const CXForm* cx = ColorTransformOf()) w.ColorTransform("color transform", *cx);
  w.End();
}

ButRec2::ButRec2() {
  ObjectID = ObjID::ButRec2;
  ColorTransform.Parent = this;
}

void ButRec2::Clear() {
  ButRec::Clear();
  ColorTransform.Clear();
}

void ButRec2::ImportFrom(SwfStream& s) {
  // The colour transform follows the matrix in the file, so the base part is read first; ExportTo
  // keeps the same order.
  ButRec::ImportFrom(s);
  ColorTransform.ImportFrom(s);
}

void ButRec2::ExportTo(SwfStream& s) {
  ButRec::ExportTo(s);
  ColorTransform.ExportTo(s);
}

// ---- record lists ----

ButRecList::ButRecList(bool version2) : version2_(version2) {
  ObjectID = version2 ? ObjID::ButRec2List : ObjID::ButRecList;
  SetDelta(16);
}

void ButRecList::ImportFrom(SwfStream& s, Dict* dict) {
  Clear();
  for (;;) {
    // The byte is examined, not read: unless it is the closing zero, it is the flags byte of the
    // next record, which the record reads itself.
    if (s.ExamineByte() == 0) {
      s.ReadByte();
      return;
    }
    ButRec* rec = version2_ ? NewObj<ButRec2>(this) : NewObj<ButRec>(this);
    // Has to come before ImportFrom, which looks the character up in it.
    rec->RecDict = dict;
    try {
      rec->ImportFrom(s);
      // A record joins the list once it is read completely. One that fails is freed and the user
      // is asked whether to go on.
      AddObj(rec);
    } catch (const MyException&) {
      FreeObj(rec, this);
      AskContinue(version2_ ? "ButRec2List.ImportFrom:error importing ButtonRecord2"
                            : "ButRecList.ImportFrom:error importing ButtonRecord");
      // A failure at the end of the data closes the list without its zero byte. Otherwise reading
      // goes on from where the failed record stopped.
      if (s.AtEnd()) return;
    }
  }
}

void ButRecList::ExportTo(SwfStream& s) {
  for (oBaseObj* obj : Items()) static_cast<ButRec*>(obj)->ExportTo(s);
  s.WriteByte(0);
}

void ButRecList::ExportPreTagsTo(SwfStream& s) const {
  for (oBaseObj* obj : Items()) static_cast<const ButRec*>(obj)->ExportPreTagsTo(s);
}

void ButRecList::GetBounds(SwfRect& rect) const {
  if (Count() == 0) {
    rect.SetEmptyBounds();
    return;
  }
  // Positions start at 1. The first record fills rect directly, so what the caller had in it does
  // not enter the union.
  GetRec(1)->GetBounds(rect);
  for (int32_t i = 2; i <= Count(); ++i) {
    SwfRect state;
    GetRec(i)->GetBounds(state);
    rect.Union(&state);
  }
}

void ButRecList::DumpTo(DumpWriter& w) const {
  w.Begin("records: " + std::to_string(Count()));
  for (oBaseObj* obj : Items()) static_cast<const ButRec*>(obj)->DumpTo(w);
  w.End();
}

// ---- button characters ----

void ButtonTag::ExportPreTagsTo(SwfStream& s) {
  Records().ExportPreTagsTo(s);
  // This writes what the sound tag depends on, not the tag itself, so the sounds stand before the
  // button. A button without sounds is normal, hence no warning.
  if (TagDict) TagDict->ExportRelatedPreTagTo(TagCode::DefineButtonSound, VirID, false, s);
}

void ButtonTag::ExportPostTagsTo(SwfStream& s) {
  if (!TagDict) return;
  // Both tags name the button by its ID, so they can follow only after its body.
  TagDict->ExportRelatedTagTo(TagCode::DefineButtonCXForm, VirID, s);
  TagDict->ExportRelatedTagTo(TagCode::DefineButtonSound, VirID, s);
}

void ButtonTag::Clear() {
  Tag::Clear();
  boundsValid_ = false;
}

// Clear is what drops the kept bounds: after the first call a change to the records shows here
// only once the button has been cleared.
void ButtonTag::GetBounds(SwfRect& rect) {
  if (!boundsValid_) {
    Records().GetBounds(bounds_);
    boundsValid_ = true;
  }
  rect.CopyFrom(&bounds_);
}

DefineButtonTag::DefineButtonTag() {
  Recs.Parent = this;
  Script.Parent = this;
}

void DefineButtonTag::Clear() {
  ButtonTag::Clear();
  Recs.Clear();
  Script.Clear();
}

void DefineButtonTag::ImportBodyFrom(SwfStream& s, int32_t length) {
  ReadBodyCopy(s, length, [this](SwfStream& body) {
    ChrID = body.ReadWord();
    Recs.ImportFrom(body, TagDict);
    Script.ImportFrom(body, body.Size() - body.Pos() + 1);
  });
}

void DefineButtonTag::ExportBodyTo(SwfStream& s) {
  s.WriteWord(static_cast<uint16_t>(ChrID));
  Recs.ExportTo(s);
  Script.ExportTo(s);
}

void DefineButtonTag::DumpBody(DumpWriter& w) {
  Recs.DumpTo(w);
  DumpScript(w, Script);
}

bool DefineButtonTag::HasActions() const {
  return !Script.IsEmpty();
}

DefineButton2Tag::DefineButton2Tag() {
  Recs.Parent = this;
  Conditions.Parent = this;
}

void DefineButton2Tag::Clear() {
  ButtonTag::Clear();
  MenuFlags = 0;
  Recs.Clear();
  Conditions.Clear();
  ActionOffsetRead = 0;
}

void DefineButton2Tag::ImportBodyFrom(SwfStream& s, int32_t length) {
  ReadBodyCopy(s, length, [this](SwfStream& body) {
    ChrID = body.ReadWord();
    MenuFlags = body.ReadByte();
    ActionOffsetRead = body.ReadWord();
    Recs.ImportFrom(body, TagDict);
    // The offset serves only as a yes or no: 0 means that there are no conditions. They are read
    // from where the record list ended, not from the position it gives.
    if (ActionOffsetRead != 0) Conditions.ImportFrom(body, body.Size() - body.Pos() + 1);
  });
}

void DefineButton2Tag::ExportBodyTo(SwfStream& s) {
  s.WriteWord(static_cast<uint16_t>(ChrID));
  s.WriteByte(MenuFlags);
  const int32_t offsetPos = s.Pos();
  // Holds the place until the size of the records is known. Without conditions the 0 stays, which
  // ImportBodyFrom reads as none.
  s.WriteWord(0);
  Recs.ExportTo(s);
  if (Conditions.Count() == 0) return;
  const int32_t end = s.Pos();
  s.SetPos(offsetPos);
  // The offset counts from its own field: with the field at 103 and the records ending at 130 it
  // is 27. The position must then return to the end, or the conditions would overwrite the
  // records.
  s.WriteWord(static_cast<uint16_t>(end - offsetPos));
  s.SetPos(end);
  Conditions.ExportTo(s);
}

void DefineButton2Tag::DumpBody(DumpWriter& w) {
  w.Field("menu flags", MenuFlags);
  w.Width("action offset", ActionOffsetRead);
  Recs.DumpTo(w);
  for (int32_t i = 1; i <= Conditions.Count(); ++i) {
    ASWC* condition = Conditions.GetASWC(i);
    w.Begin("condition " + ButtonTransitionNames(condition->Condition, false));
    DumpScript(w, condition->Script);
    w.End();
  }
}

// ---- DefineButtonSound ----

DefineButtonSoundTag::DefineButtonSoundTag() {
  for (Slot& slot : Slots) slot.Info.Parent = this;
}

void DefineButtonSoundTag::Clear() {
  Tag::Clear();
  Button.Reset();
  for (Slot& slot : Slots) {
    slot.Present = false;
    slot.Sound.Reset();
    slot.Info.Clear();
  }
}

void DefineButtonSoundTag::ImportBodyFrom(SwfStream& s, int32_t length) {
  ReadBodyCopy(s, length, [this](SwfStream& body) {
    Button.Read(body, TagDict);
    // 0 if the button was not known yet; Dict::ResolveRelated then fills the link in later.
    RelatedVirID = Button.Vir;
    for (Slot& slot : Slots) {
      const uint16_t id = body.ReadWord();
      // An empty slot is just the zero ID. No sound info follows it, so reading one would shift
      // the slots after it.
      if (id == 0) continue;
      slot.Sound.Set(id, TagDict);
      slot.Info.ImportFrom(body);
      slot.Present = true;
    }
  });
}

void DefineButtonSoundTag::ExportBodyTo(SwfStream& s) {
  CurrentButton(Button, RelatedVirID)
      .Write(s, TagDict, "DefineButtonSoundTag.ExportBodyTo:recovering ButtonID");
  for (Slot& slot : Slots) {
    if (!slot.Present) {
      s.WriteWord(0);
      continue;
    }
    slot.Sound.Write(s, TagDict, "DefineButtonSoundTag.ExportBodyTo:recovering SoundID");
    slot.Info.ExportTo(s);
  }
}

// Reached ahead of the button through ButtonTag::ExportPreTagsTo and again when this tag itself is
// written, so it must stay harmless to repeat.
void DefineButtonSoundTag::ExportPreTagsTo(SwfStream& s) {
  for (const Slot& slot : Slots) {
    if (slot.Present) slot.Sound.ExportDependency(TagDict, s);
  }
}

void DefineButtonSoundTag::DumpBody(DumpWriter& w) {
  w.Field("button", Button.IdAsRead);
  for (int i = 0; i < 4; ++i) {
    const Slot& slot = Slots[i];
    if (!slot.Present) {
      w.Field("slot " + std::to_string(i + 1), "none");
      continue;
    }
    w.Begin("slot " + std::to_string(i + 1));
    w.Field("sound", slot.Sound.IdAsRead);
    slot.Info.DumpTo(w);
    w.End();
  }
}

int32_t DefineButtonSoundTag::ReferencedChrID() const {
  return ButtonIdOf(Button);
}

// ---- DefineButtonCXForm ----

DefineButtonCXFormTag::DefineButtonCXFormTag() {
  ColorTransform.Parent = this;
}

void DefineButtonCXFormTag::Clear() {
  Tag::Clear();
  Button.Reset();
  ColorTransform.Clear();
}

void DefineButtonCXFormTag::ImportBodyFrom(SwfStream& s, int32_t) {
  Button.Read(s, TagDict);
  RelatedVirID = Button.Vir;
  ColorTransform.ImportFrom(s);
}

void DefineButtonCXFormTag::ExportBodyTo(SwfStream& s) {
  CurrentButton(Button, RelatedVirID)
      .Write(s, TagDict, "DefineButtonCXFormTag.ExportBodyTo:recovering Button ID");
  ColorTransform.ExportTo(s);
}

void DefineButtonCXFormTag::DumpBody(DumpWriter& w) {
  w.Field("button", Button.IdAsRead);
  w.ColorTransform("color transform", ColorTransform);
}

// The ID as read lets the dictionary link this tag when its button was not found during reading.
int32_t DefineButtonCXFormTag::ReferencedChrID() const {
  return ButtonIdOf(Button);
}

}  // namespace trevanne
