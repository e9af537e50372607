/*
 * Video frames arrive as tags of their own, and AddToVideoStream files each under the timeline
 * frame it was read in and, if found, under its stream. An export can reach them by both routes,
 * ExportDueFrames and ExportVideoFramesLeftIn. The shared Exported mark, set just before writing,
 * keeps a frame from going out twice. PrepareExport therefore has to run before a stream is
 * exported again, or its frames would be skipped.
 */
#include "model/VideoTags.h"

#include <algorithm>
#include <unordered_map>

#include "core/Preferences.h"
#include "model/Dict.h"
#include "model/ExportSwitches.h"
#include "model/TagBody.h"
#include "swf/SwfRecords.h"
#include "swf/SwfStream.h"
#include "swf/TagDump.h"

namespace trevanne {
namespace {

// How many frames before the one shown a placement writes without "Support0KeyFrame".
constexpr int32_t kDueFramesBefore = 47;

// The video frames by the frame they were read in. A frame keeps only the tags that act on the
// timeline, so its writer finds here the video frames that belong at its end.
std::unordered_map<const Frame*, std::vector<VideoDataTag*>>& FramesReadIn() {
  // The map owns neither frames nor tags. Frame addresses serve just as keys.
  static std::unordered_map<const Frame*, std::vector<VideoDataTag*>> frames;
  return frames;
}

}  // namespace

// ---- DefineVideoStream ----

VideoStreamTag::VideoStreamTag() {
  VideoFrames.Parent = this;
}

void VideoStreamTag::Clear() {
  Tag::Clear();
  FrameCount = 0;
  Width = Height = 16;
  Raw.clear();
  VideoFrames.Clear();
  CurrentVideoFrame = 1;
}

void VideoStreamTag::ImportBodyFrom(SwfStream& s, int32_t length) {
  ReadBodyCopy(s, length, [this](SwfStream& body) {
    ChrID = body.ReadWord();
    FrameCount = body.ReadWord();
    Width = body.ReadWord();
    Height = body.ReadWord();
    Raw = RestOf(body);
  });
}

void VideoStreamTag::ExportBodyTo(SwfStream& s) {
  s.WriteWord(static_cast<uint16_t>(ChrID));
  // A count of zero goes out as 1, while the field itself stays unchanged.
  s.WriteWord(FrameCount == 0 ? 1 : FrameCount);
  s.WriteWord(Width);
  s.WriteWord(Height);
  s.WriteBytes(Raw.data(), static_cast<int32_t>(Raw.size()));
}

void VideoStreamTag::GetBounds(SwfRect& rect) {
  rect.Xmin = rect.Ymin = 0;
  // The size is in pixels and the rectangle in twips, 20 to a pixel: a width of 320 gives 6400.
  rect.Xmax = Width * 20;
  rect.Ymax = Height * 20;
}

void VideoStreamTag::PrepareExport() {
  for (oBaseObj* obj : VideoFrames.Items()) static_cast<Tag*>(obj)->Exported = false;
  CurrentVideoFrame = 1;
}

// With frames numbered 0 to 99 and CurrentVideoFrame 61, the search stops at number 60, which is
// position 61, so the range is 14 to 61, or 1 to 61 with the preference. If no frame has a high
// enough number, last stays 0 and the range is empty.
void VideoStreamTag::DueFrames(int32_t& first, int32_t& last) const {
  last = 0;
  for (int32_t i = 1; i <= VideoFrames.Count(); ++i) {
    if (GetVideoFrame(i)->FrameNum >= static_cast<int64_t>(CurrentVideoFrame) - 1) {
      last = i;
      break;
    }
  }
  first = Prefs().Support0KeyFrame ? 1 : std::max(1, last - kDueFramesBefore);
}

void VideoStreamTag::ExportDueFrames(SwfStream& s) {
  // Returning before any mark is set leaves all frames available to the pass that really writes.
  if (Switches().CollectingDependencies) return;
  int32_t first = 0, last = 0;
  DueFrames(first, last);
  for (int32_t i = first; i <= last; ++i) {
    VideoDataTag* frame = GetVideoFrame(i);
    if (frame->Exported) continue;
    frame->Exported = true;
    frame->ExportTo(s);
  }
}

void VideoStreamTag::DumpBody(DumpWriter& w) {
  w.Field("frame count", FrameCount);
  w.Field("size", std::to_string(Width) + " x " + std::to_string(Height) + " pixels");
  if (Raw.size() >= 2) {
    w.Field("flags", Raw[0]);
    w.Field("codec", Raw[1]);
  }
  w.Bytes("rest", Raw);
  w.Begin("video frames: " + std::to_string(VideoFrames.Count()));
  for (oBaseObj* obj : VideoFrames.Items()) {
    const auto* frame = static_cast<const VideoDataTag*>(obj);
    w.Bytes("frame " + std::to_string(frame->FrameNum), frame->Raw);
  }
  w.End();
}

// ---- VideoFrame ----

VideoDataTag::~VideoDataTag() {
  // The map holds bare pointers, so a dying tag must leave it or the frame's writer would use a
  // dangling one. The frame may already be gone, since its address is only looked up, not
  // followed.
  if (!registeredIn_) return;
  auto& frames = FramesReadIn();
  const auto it = frames.find(registeredIn_);
  if (it == frames.end()) return;
  std::erase(it->second, this);
  if (it->second.empty()) frames.erase(it);
}

void VideoDataTag::Clear() {
  Tag::Clear();
  Stream.Reset();
  FrameNum = 0;
  Raw.clear();
}

void VideoDataTag::ImportBodyFrom(SwfStream& s, int32_t length) {
  ReadBodyCopy(s, length, [this](SwfStream& body) {
    Stream.Read(body, TagDict);
    RelatedVirID = Stream.Vir;
    FrameNum = body.ReadWord();
    Raw = RestOf(body);
  });
}

void VideoDataTag::ExportBodyTo(SwfStream& s) {
  // Works on a copy so that Stream keeps the reference as it was read; a nonzero RelatedVirID
  // replaces the target for this write only.
  CharRef current = Stream;
  if (RelatedVirID != 0) current.Vir = RelatedVirID;
  current.Write(s, TagDict, "VideoDataTag.ExportBodyTo:recovering VideoID");
  s.WriteWord(FrameNum);
  s.WriteBytes(Raw.data(), static_cast<int32_t>(Raw.size()));
}

void VideoDataTag::DumpBody(DumpWriter& w) {
  w.Field("stream", Stream.IdAsRead);
  w.Field("frame", FrameNum);
  w.Bytes("data", Raw);
}

bool VideoDataTag::AddToVideoStream() {
  // Runs before the stream lookup so that a tag whose stream is unknown is still remembered. The
  // registeredIn_ test keeps a second call from listing it twice.
  if (TagFrame && !registeredIn_) {
    registeredIn_ = TagFrame;
    FramesReadIn()[TagFrame].push_back(this);
  }
  Tag* tag = TagDict ? TagDict->FindByVirID(Stream.Vir) : nullptr;
  auto* stream = As<VideoStreamTag>(tag);
  if (!stream) return false;
  stream->VideoFrames.AddObj(this);
  return true;
}

void ExportVideoFramesLeftIn(const Frame& frame, SwfStream& s) {
  if (Switches().CollectingDependencies) return;
  const auto it = FramesReadIn().find(&frame);
  if (it == FramesReadIn().end()) return;
  // A copy: writing must not see the list move.
  const std::vector<VideoDataTag*> frames = it->second;
  for (VideoDataTag* tag : frames) {
    if (tag->Exported) continue;
    tag->Exported = true;
    tag->ExportTo(s);
  }
}

}  // namespace trevanne
