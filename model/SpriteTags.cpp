/*
 * Reads, writes and dumps a sprite, whose body is a character ID, a declared frame count and a
 * nested timeline. Import hands the nested tags to Frames together with the sprite's own
 * dictionary, within a nesting limit counted across recursive reads. On export, the tags the
 * timeline needs go out before the sprite; its init clips follow it or, while a list of pending
 * special tags exists, are queued there.
 */
#include "model/SpriteTags.h"

#include "core/ErrorManager.h"
#include "core/ScopeGuard.h"
#include "model/Dict.h"
#include "model/MovieDump.h"
#include "swf/SwfStream.h"
#include "swf/TagDump.h"

namespace trevanne {
namespace {

// Sprites inside sprites are read recursively; deeper nesting than this is refused.
constexpr int kMaxSpriteNesting = 32;
// Depth of the sprite bodies being read at this moment, shared by all movies; an import that
// raises it must lower it again, or later reads would be refused too early.
int spriteNesting = 0;

}  // namespace

DefineSpriteTag::DefineSpriteTag() {
  Frames.Parent = this;
}

void DefineSpriteTag::Clear() {
  Tag::Clear();
  Frames.Clear();
  DeclaredFrameCount = 0;
}

void DefineSpriteTag::ImportBodyFrom(SwfStream& s, int32_t length) {
  // Taken before the ID and the count are read, because length covers those four bytes too.
  const int32_t end = s.Pos() + length;
  ChrID = s.ReadWord();
  DeclaredFrameCount = s.ReadWord();
  if (spriteNesting >= kMaxSpriteNesting)
    CriticalError("DefineSpriteTag.ImportBodyFrom:sprites nested too deeply");
  ++spriteNesting;
  // Lowers the depth when the read throws as well. As the check precedes the increment, 32 nested
  // sprites are read and the 33rd is refused.
  const ScopeGuard nesting([] { --spriteNesting; });
  Frames.ImportFrom(s, TagDict, DeclaredFrameCount, end, /*isSprite=*/true);
}

void DefineSpriteTag::ExportBodyTo(SwfStream& s) {
  s.WriteWord(static_cast<uint16_t>(ChrID));
  // The count is written as a 16-bit word, in which 65536 would wrap to 0.
  if (Frames.Count() > 65535) {
    AskContinue("Movie Clip Frame Count > 65535");
    Frames.SetCapacity(65535);
  }
  s.WriteWord(static_cast<uint16_t>(Frames.FramesToDeclare(DeclaredFrameCount)));
  Frames.ExportPlain(s, TagDict);
}

void DefineSpriteTag::ExportPreTagsTo(SwfStream& s) {
  Frames.ExportPreTagsTo(s);
}

void DefineSpriteTag::ExportPostTagsTo(SwfStream& s) {
  if (!TagDict) return;
  PtrList* pending = PendingSpecialTags();
  if (!pending) {
    TagDict->ExportRelatedTagTo(TagCode::InitClip, VirID, s);
    return;
  }
  // While a frame is written, the init clips go to the end of that frame.
  for (Tag* initClip : TagDict->RelatedSpeTags(TagCode::InitClip, VirID)) {
    if (initClip->Exported) continue;
    // Marked before Enabled is looked at, so a clip is considered once per export and cannot be
    // queued twice; a disabled one is marked but not queued.
    initClip->Exported = true;
    if (initClip->Enabled) pending->AddItem(initClip);
  }
}

void DefineSpriteTag::GetBounds(SwfRect& rect) {
  if (TimelineQuestions* timeline = InstalledTimelineQuestions()) {
    timeline->TimelineBounds(Frames, TagDict, rect);
  } else {
    Tag::GetBounds(rect);
  }
}

void DefineSpriteTag::DumpBody(DumpWriter& w) {
  w.Field("frame count", Frames.Count());
  DumpFrames(w, Frames);
}

bool DefineSpriteTag::HasInitClip() const {
  return TagDict && TagDict->FindRelatedSpeTag(TagCode::InitClip, VirID) != nullptr;
}

}  // namespace trevanne
