#include "model/Frame.h"

#include <algorithm>
#include <climits>
#include <new>
#include <optional>

#include "core/ErrorManager.h"
#include "core/ScopeGuard.h"
#include "core/StatusManager.h"
#include "model/AssetTags.h"
#include "model/ControlTags.h"
#include "model/Dict.h"
#include "model/TagFactory.h"
#include "model/VideoTags.h"
#include "swf/SwfStream.h"

namespace trevanne {
namespace {

PtrList* pendingSpecialTags = nullptr;

bool IsSpecialCode(uint16_t code) {
  switch (code) {
    case TagCode::JpegTables:
    case TagCode::SetBkgColor:
    case TagCode::DefineFontInfo:
    case TagCode::DefineButtonSound:
    case TagCode::DefineButtonCXForm:
    case TagCode::Protect:
    case TagCode::ExportAssets:
    case TagCode::EnableDebugger:
    case TagCode::InitClip:
    case TagCode::NewFontInfo:
      return true;
    default:
      return false;
  }
}

void WriteShowFrame(SwfStream& s) {
  s.WriteWord(TagCode::ShowFrame << 6);
}

// The header of a tag that a frame reads itself: its code and the body's bounds.
struct RawHeader {
  uint16_t code = 0;
  bool longHeader = false;
  int32_t bodyStart = 0;
  int32_t bodyEnd = 0;
  bool lengthCut = false;  // the declared length reached beyond the data
};

RawHeader ReadRawHeader(SwfStream& s, int32_t dataEnd) {
  RawHeader h;
  const uint16_t word = s.ReadWord();
  h.code = word >> 6;
  int64_t length = word & 63;
  if (length == 63) {
    h.longHeader = true;
    length = s.ReadLong();
  }
  h.bodyStart = s.Pos();
  h.lengthCut = h.bodyStart + length > dataEnd;
  h.bodyEnd = static_cast<int32_t>(std::min<int64_t>(h.bodyStart + length, dataEnd));
  return h;
}

// A split tag says what the tag reader says of a length beyond the data.
void WarnIfLengthCut(const RawHeader& h) {
  if (h.lengthCut)
    Warning("Tag.ImportFrom:tag length exceeds the data, shortened tagid=" +
            std::to_string(h.code));
}

// Clears the frame of every tag after the first `keep` of list.
void ForgetFrames(const ObjList& list, int32_t keep) {
  for (int32_t i = keep + 1; i <= list.Count(); ++i) list.GetAs<Tag>(i)->TagFrame = nullptr;
}

}  // namespace

PtrList* PendingSpecialTags() {
  return pendingSpecialTags;
}

// ---- Frame ----

Frame::Frame() {
  ObjectID = ObjID::Frame;
  SetDelta(64);
}

void Frame::Clear() {
  ObjList::Clear();
  KeptCharacters.clear();
  Unfinished = false;
}

Tag* Frame::GetTag(int32_t no) const {
  return GetAs<Tag>(no);
}

void Frame::ImportFrom(SwfStream& s, Dict* dict, bool endEndsFrame, int32_t dataEnd) {
  dataEnd = std::min(dataEnd, s.Size() + 1);
  Unfinished = true;  // until its ShowFrame is read
  for (;;) {
    const int32_t p = s.Pos();
    if (p >= dataEnd) return;  // the timeline's data ends at a tag boundary
    if (dataEnd - p < 2) CriticalError("BitStream:End of data");
    const uint16_t code = s.ExamineWord() >> 6;
    if (code == TagCode::ExportAssets && SeperateExportAssets(s, dict, dataEnd)) continue;
    if (code == TagCode::ImportAssets && SeperateImportAssets(s, dict, dataEnd)) continue;
    if (code == TagCode::End && dataEnd - p == 2) return;  // the End stays for the frame list
    Tag* tag = NewTag(code, this);
    tag->TagFrame = this;
    int32_t bodyEnd = 0;
    const int32_t charactersBefore = dict->ChrTags().Count();
    const int32_t specialsBefore = dict->SpeTags().Count();
    try {
      tag->ImportFrom(s, dict, dataEnd, &bodyEnd);
    } catch (const MyException&) {
      // Tags that a failed sprite registered while it was read stay in the dictionary; the
      // frames they were read in go with the sprite.
      ForgetFrames(dict->ChrTags(), charactersBefore);
      ForgetFrames(dict->SpeTags(), specialsBefore);
      FreeObj(tag, this);
      AskContinue("Frame.ImportFrom:Error importing tag");
      // Go on after the failed tag when its header was read, wherever its reader stopped.
      if (bodyEnd > 0) s.SetPos(bodyEnd);
      continue;
    }
    if (tag->TagID == TagCode::End) {
      FreeObj(tag, this);
      if (endEndsFrame) {
        s.SetPos(p);
        return;
      }
      Warning("Frame.ImportFrom:Unexpected EndTag found");
      continue;
    }
    if (tag->TagID == TagCode::ShowFrame) {
      FreeObj(tag, this);
      Unfinished = false;
      return;
    }
    RouteTag(tag, dict);
  }
}

void Frame::RouteTag(Tag* tag, Dict* dict) {
  // Until a tag is routed the frame owns it, so that a refused registration frees it.
  if (tag->TagID == TagCode::VideoData && tag->AddToVideoStream()) return;
  tag->FramePos = Count();
  try {
    if (IsSpecialCode(tag->TagID) || tag->TagID == TagCode::VideoData) {
      dict->AddSpeTag(tag);
    } else if (tag->ChrID == -1) {
      AddObj(tag);
    } else {
      dict->AddChrTag(tag);
    }
  } catch (...) {
    FreeObj(tag, this);
    throw;
  }
}

void Frame::ExportTo(SwfStream& s, Dict* dict, bool initClipSprites, LeftoverWalk* leftovers) {
  // A fresh pending list is current while this frame is written; the enclosing one comes back.
  PtrList pending;
  const SwitchScope<PtrList*> current(pendingSpecialTags, &pending);
  try {
    const std::vector<Tag*> colors = ColorsReadHere(dict);
    int32_t pos = 0;
    for (oBaseObj* obj : Items()) {
      if (!colors.empty()) ExportColorsAt(pos++, colors, s, dict);
      static_cast<Tag*>(obj)->ExportWithRelated(s);
    }
    // At the end of the frame the colours go with the leftovers, in the order they were read.
    if (!leftovers) ExportColorsAt(INT32_MAX, colors, s, dict);
    if (dict) {
      for (VirKey kept : KeptCharacters) dict->ExportVirTagTo(kept, s);
    }
    if (initClipSprites && dict) ExportInitClipSprites(s, dict);
    const bool last = leftovers && IsLastFrame();
    if (leftovers) leftovers->WriteCharactersOf(this, last, s);
    if (dict && pending.Count() > 0) {
      for (oBaseObj* obj : dict->SpeTags().Items()) {
        const auto& items = pending.Items();
        if (std::find(items.begin(), items.end(), obj) != items.end())
          static_cast<Tag*>(obj)->ExportTo(s);
      }
    }
    if (leftovers) leftovers->WriteSpecialsOf(this, last, s);
    ExportVideoFramesLeftIn(*this, s);
  } catch (...) {
    EndFrame(s);
    throw;
  }
  EndFrame(s);
}

bool Frame::IsLastFrame() const {
  const auto* list = As<ObjList>(Parent);
  return !list || (list->Count() > 0 && list->GetObj(list->Count()) == this);
}

void Frame::EndFrame(SwfStream& s) const {
  if (!(Unfinished && IsLastFrame())) WriteShowFrame(s);
}

std::vector<Tag*> Frame::ColorsReadHere(const Dict* dict) const {
  std::vector<Tag*> colors;
  if (!dict) return colors;
  for (Tag* tag : dict->SpeTagsOfCode(TagCode::SetBkgColor)) {
    if (tag->TagFrame == this) colors.push_back(tag);
  }
  return colors;
}

// In a movie's frame each colour is written once; inside a sprite's body, whose bytes are
// also measured outside an export, every time.
void Frame::ExportColorsAt(int32_t pos, const std::vector<Tag*>& colors, SwfStream& s, Dict* dict) {
  for (Tag* tag : colors) {
    if (tag->FramePos <= pos && !tag->Exported) dict->ExportTagTo(tag, s);
  }
}

// The frame of the outermost timeline in which tag was read: an init clip inside a sprite
// counts as read where that sprite was read.
const Frame* OutermostFrameOf(const Tag* tag) {
  const Frame* frame = tag->TagFrame;
  while (frame && As<FrameList>(frame->Parent)) {
    const Tag* owner = As<Tag>(frame->Parent->Parent);
    if (!owner) break;
    frame = owner->TagFrame;
  }
  return frame;
}

void Frame::ExportInitClipSprites(SwfStream& s, Dict* dict) {
  std::vector<Tag*> initClips;
  for (Tag* tag : dict->SpeTagsOfCode(TagCode::InitClip)) {
    if (OutermostFrameOf(tag) == this) initClips.push_back(tag);
  }
  for (Tag* initClip : initClips) {
    Tag* sprite = dict->FindByVirID(initClip->RelatedVirID);
    if (sprite && !sprite->Exported) dict->ExportVirTagTo(sprite->VirID, s);
  }
}

void Frame::ExportPreTagsTo(SwfStream& s) {
  for (oBaseObj* obj : Items()) static_cast<Tag*>(obj)->ExportPreTagsTo(s);
}

void Frame::ExportPlain(SwfStream& s, Dict* dict) {
  try {
    const std::vector<Tag*> colors = ColorsReadHere(dict);
    int32_t pos = 0;
    for (oBaseObj* obj : Items()) {
      for (Tag* color : colors) {
        if (color->FramePos == pos) color->ExportTo(s);
      }
      ++pos;
      static_cast<Tag*>(obj)->ExportTo(s);
    }
    for (Tag* color : colors) {
      if (color->FramePos >= pos) color->ExportTo(s);
    }
    ExportVideoFramesLeftIn(*this, s);
  } catch (...) {
    EndFrame(s);
    throw;
  }
  EndFrame(s);
}

int32_t Frame::FrameNo() const {
  const auto* list = As<ObjList>(Parent);
  return list ? list->IndexOf(this) : 0;
}

std::string Frame::Labels() const {
  std::string text;
  for (oBaseObj* obj : Items()) {
    if (const auto* label = As<FrameLabelTag>(obj))
      text += (text.empty() ? "" : ", ") + label->Name;
  }
  return text;
}

int Frame::ActionFlags() const {
  int flags = 0;
  for (oBaseObj* obj : Items()) {
    const auto* tag = static_cast<const Tag*>(obj);
    if (tag->TagID == TagCode::DoAction) flags |= 1;
    if (tag->TagID == TagCode::PlaceObject2 && tag->HasClipActions()) flags |= 2;
  }
  return flags;
}

int Frame::SoundFlags() const {
  int flags = 0;
  for (oBaseObj* obj : Items()) {
    switch (static_cast<const Tag*>(obj)->TagID) {
      case TagCode::StartSound:
        flags |= 1;
        break;
      case TagCode::SoundStreamHead:
      case TagCode::SoundStreamHead2:
        flags |= 2;
        break;
      case TagCode::SoundStreamBlock:
        flags |= 4;
        break;
      default:
        break;
    }
  }
  return flags;
}

namespace {

// Reads the header of an asset tag and what precedes its assets (readPrefix), then the asset
// count; false, with the position back at the header, when there is nothing to split.
template <class ReadPrefix>
bool ReadSplitHeader(SwfStream& s, int32_t dataEnd, RawHeader& h, uint16_t& count,
                     ReadPrefix readPrefix) {
  const int32_t p = s.Pos();
  try {
    h = ReadRawHeader(s, dataEnd);
    readPrefix();
    count = s.ReadWord();
  } catch (const MyException&) {
    s.SetPos(p);
    return false;
  }
  if (count <= 1 || s.Pos() > h.bodyEnd) {
    s.SetPos(p);
    return false;
  }
  WarnIfLengthCut(h);
  return true;
}

// Makes one tag of one asset for each of count assets: readAsset reads the asset into the new
// tag, then register files it, unless the asset ran past the body. A failed asset ends the
// list after the question.
template <class AssetTag, class ReadAsset, class Register>
void SplitAssets(Frame* frame, SwfStream& s, Dict* dict, const RawHeader& h, uint16_t count,
                 const char* question, ReadAsset readAsset, Register registerTag) {
  for (int i = 0; i < count; ++i) {
    auto* tag = NewObj<AssetTag>(frame);
    tag->TagID = h.code;
    tag->TagFrame = frame;
    tag->TagDict = dict;
    tag->AssetCount = 1;
    try {
      if (s.Pos() >= h.bodyEnd) CriticalError("BitStream:End of data");
      readAsset(*tag);
      if (s.Pos() > h.bodyEnd) CriticalError("BitStream:End of data");
      registerTag(tag);
    } catch (const MyException&) {
      FreeObj(tag, frame);
      AskContinue(question);
      break;
    }
  }
  AdjustForTagLength(s, h.bodyEnd, h.code, -1);
}

}  // namespace

bool Frame::SeperateImportAssets(SwfStream& s, Dict* dict, int32_t dataEnd) {
  RawHeader h;
  uint16_t count = 0;
  std::string url;
  if (!ReadSplitHeader(s, dataEnd, h, count, [&] { url = s.ReadString(); })) return false;
  SplitAssets<ImportAssetsTag>(
      this, s, dict, h, count, "Frame.SeperateImportAssets:Error importing tag",
      [&](ImportAssetsTag& tag) {
        tag.LongHeader = true;  // made by the splitting
        tag.URL = url;
        tag.ChrID = s.ReadWord();
        tag.AssetName = s.ReadString();
      },
      [&](Tag* tag) { dict->AddChrTag(tag); });
  return true;
}

bool Frame::SeperateExportAssets(SwfStream& s, Dict* dict, int32_t dataEnd) {
  RawHeader h;
  uint16_t count = 0;
  if (!ReadSplitHeader(s, dataEnd, h, count, [] {})) return false;
  SplitAssets<ExportAssetsTag>(
      this, s, dict, h, count, "Frame.SeperateExportAssets:Error importing tag",
      [&](ExportAssetsTag& tag) {
        tag.LongHeader = h.longHeader;
        tag.Asset.Read(s, dict);
        tag.RelatedVirID = tag.Asset.Vir;
        tag.AssetName = s.ReadString();
      },
      [&](Tag* tag) { dict->AddSpeTag(tag); });
  return true;
}

// ---- FrameList ----

namespace {
TimelineQuestions* installedQuestions = nullptr;
}  // namespace

void InstallTimelineQuestions(TimelineQuestions* answers) {
  installedQuestions = answers;
}

TimelineQuestions* InstalledTimelineQuestions() {
  return installedQuestions;
}

FrameList::FrameList() {
  ObjectID = ObjID::FrameList;
  SetDelta(256);
  Bounds.Parent = this;
}

// The display list refers to tags of the frames: it goes before they do.
FrameList::~FrameList() {
  replay_.reset();
}

void FrameList::ForgetReplay() {
  if (replay_ && (!replay_->IsEmpty() || CurrentFrame != 0)) replay_->Clear();
  CurrentFrame = 0;
  ForgetFacts();
}

void FrameList::ForgetFacts() {
  BoundsValid = false;
  PlacesVideo = -1;
}

void FrameList::Clear() {
  ForgetReplay();
  ObjList::Clear();
}

void FrameList::DetachChild(oBaseObj* child) {
  if (replay_.ForgetIfHeld(child)) return;
  ForgetReplay();
  ObjList::DetachChild(child);
}

void FrameList::DeleteObj(int32_t no) {
  ForgetReplay();
  ObjList::DeleteObj(no);
}

void FrameList::AddObj(oBaseObj* obj) {
  ForgetFacts();
  ObjList::AddObj(obj);
}

void FrameList::InsertObj(oBaseObj* obj, int32_t no) {
  ForgetReplay();
  ObjList::InsertObj(obj, no);
}

oBaseObj* FrameList::TakeObj(int32_t no) {
  ForgetReplay();
  return ObjList::TakeObj(no);
}

void FrameList::SetObj(int32_t no, oBaseObj* obj) {
  ForgetReplay();
  ObjList::SetObj(no, obj);
}

Frame* FrameList::GetFrame(int32_t no) const {
  return GetAs<Frame>(no);
}

void FrameList::ImportFrom(SwfStream& s, Dict* dict, int32_t declaredFrames, int32_t dataEnd,
                           bool isSprite) {
  dataEnd = std::min(dataEnd, s.Size() + 1);
  EndRead = false;
  {
    BusyScope busy("Importing frames");
    // A frame takes at least two bytes: reserve no more than the data can fill.
    const int32_t room = std::max(0, (dataEnd - s.Pos()) / 2);
    SetCapacity(std::min(std::max(declaredFrames, 0), room));
    const bool endEndsFrame = isSprite || declaredFrames == 0;
    for (;;) {
      if (s.Pos() >= dataEnd) {
        if (!isSprite) Warning("Movie.ImportFrom:End tag missing");
        break;
      }
      if (dataEnd - s.Pos() < 2) CriticalError("BitStream:End of data");
      if ((s.ExamineWord() >> 6) == TagCode::End) {
        Tag* end = NewTag(TagCode::End, nullptr);
        try {
          end->ImportFrom(s, dict, dataEnd);
        } catch (...) {
          FreeObj(end, nullptr);
          throw;
        }
        FreeObj(end, nullptr);
        EndRead = true;
        break;
      }
      auto* frame = NewObj<Frame>(this);
      AddObj(frame);
      frame->ImportFrom(s, dict, endEndsFrame, dataEnd);
      if (declaredFrames > 0)
        Status().SetProgress(static_cast<int>(Count() * 100LL / declaredFrames));
    }
  }
  if (FramesToDeclare(declaredFrames) != declaredFrames)
    Warning("Movie.ImportFrom:Frame count changed");
}

int32_t FrameList::FramesToDeclare(int32_t declared) const {
  const Frame* last = Count() > 0 ? GetFrame(Count()) : nullptr;
  if (last && last->Unfinished && declared == Count() - 1) return declared;
  return Count();
}

LeftoverWalk::LeftoverWalk(Dict& dict) : dict_(dict) {
  for (const Tag* initClip : dict.SpeTagsOfCode(TagCode::InitClip))
    initClipSprites_.push_back(initClip->RelatedVirID);
  std::sort(initClipSprites_.begin(), initClipSprites_.end());
}

bool LeftoverWalk::WaitsForInitClip(const Tag* tag) const {
  return tag->TagID == TagCode::DefineSprite &&
         std::binary_search(initClipSprites_.begin(), initClipSprites_.end(), tag->VirID);
}

void LeftoverWalk::WriteCharactersOf(const Frame* frame, bool last, SwfStream& s) {
  const ObjList& tags = dict_.ChrTags();
  if (last) {
    // A copy: the list must not move under the loop.
    const std::vector<oBaseObj*> all = tags.Items();
    for (oBaseObj* obj : all) {
      auto* tag = static_cast<Tag*>(obj);
      if (!tag->Exported) dict_.ExportVirTagTo(tag->VirID, s);
    }
    return;
  }
  for (; nextCharacter_ <= tags.Count(); ++nextCharacter_) {
    Tag* tag = tags.GetAs<Tag>(nextCharacter_);
    if (OutermostFrameOf(tag) != frame) break;
    if (!tag->Exported && !WaitsForInitClip(tag)) dict_.ExportVirTagTo(tag->VirID, s);
  }
}

void LeftoverWalk::WriteSpecialsOf(const Frame* frame, bool last, SwfStream& s) {
  const ObjList& tags = dict_.SpeTags();
  const auto write = [&](Tag* tag) {
    // A colour read inside a sprite is part of the sprite's body.
    const bool inSprite = tag->TagID == TagCode::SetBkgColor && tag->TagFrame &&
                          tag->TagFrame != OutermostFrameOf(tag);
    if (!tag->Exported && tag->Enabled && !inSprite) dict_.ExportTagTo(tag, s);
  };
  if (last) {
    const std::vector<oBaseObj*> all = tags.Items();
    for (oBaseObj* obj : all) write(static_cast<Tag*>(obj));
    return;
  }
  for (; nextSpecial_ <= tags.Count(); ++nextSpecial_) {
    Tag* tag = tags.GetAs<Tag>(nextSpecial_);
    if (OutermostFrameOf(tag) != frame) break;
    write(tag);
  }
}

void FrameList::ExportTo(SwfStream& s, Dict* dict, bool wholeMovie) {
  BusyScope busy("Exporting frames");
  std::optional<LeftoverWalk> leftovers;
  if (wholeMovie && dict) leftovers.emplace(*dict);
  try {
    for (int32_t i = 1; i <= Count(); ++i) {
      Frame* frame = GetFrame(i);
      frame->ExportTo(s, dict, wholeMovie, leftovers ? &*leftovers : nullptr);
      Status().SetProgress(static_cast<int>(i * 100LL / Count()));
    }
  } catch (...) {
    s.WriteWord(0);
    throw;
  }
  s.WriteWord(0);
}

void FrameList::ExportPreTagsTo(SwfStream& s) {
  for (oBaseObj* obj : Items()) static_cast<Frame*>(obj)->ExportPreTagsTo(s);
}

void FrameList::ExportPlain(SwfStream& s, Dict* dict) {
  try {
    for (oBaseObj* obj : Items()) static_cast<Frame*>(obj)->ExportPlain(s, dict);
  } catch (...) {
    s.WriteWord(0);
    throw;
  }
  s.WriteWord(0);
}

}  // namespace trevanne
