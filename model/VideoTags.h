// Embedded video: the stream character (DefineVideoStream) owns the video frame tags that were
// read for it, in file order, and writes them as they become due: a placement asks for the
// frames up to the one it shows. A frame that no placement wrote goes at the end of the frame
// it was read in, so a whole-movie save never drops one.
#pragma once

#include <cstdint>
#include <vector>

#include "core/ObjList.h"
#include "model/Tag.h"

namespace trevanne {

class VideoDataTag;

class VideoStreamTag : public Tag {
 public:
  uint16_t FrameCount = 0;
  uint16_t Width = 16, Height = 16;  // pixels
  std::vector<uint8_t> Raw;          // the rest of the body: flags and codec
  ObjList VideoFrames;               // of VideoDataTag, in file order
  int32_t CurrentVideoFrame = 1;     // the frame the display list shows, set by placements

  VideoStreamTag();
  void Clear() override;
  void ImportBodyFrom(SwfStream& s, int32_t length) override;
  void ExportBodyTo(SwfStream& s) override;
  void GetBounds(SwfRect& rect) override;
  void DumpBody(DumpWriter& w) override;
  // Clears the marks of the frames written and shows frame 1 again.
  void PrepareExport() override;

  VideoDataTag* GetVideoFrame(int32_t no) const { return VideoFrames.GetAs<VideoDataTag>(no); }
  // The positions (1-based) of the frames due for the current video frame: up to the first
  // frame numbered at least CurrentVideoFrame - 1, from the first frame with the preference
  // "Support0KeyFrame", else at most 48 of them.
  void DueFrames(int32_t& first, int32_t& last) const;
  // Writes each due frame not written yet in this export; nothing while dependencies are
  // collected.
  void ExportDueFrames(SwfStream& s);
};

class VideoDataTag : public Tag {
 public:
  CharRef Stream;
  uint16_t FrameNum = 0;
  std::vector<uint8_t> Raw;  // the video data

  ~VideoDataTag() override;
  void Clear() override;
  void ImportBodyFrom(SwfStream& s, int32_t length) override;
  void ExportBodyTo(SwfStream& s) override;
  void DumpBody(DumpWriter& w) override;
  // Joins the stream's frames when the stream is known; in every case remembered as read in
  // its frame, for the frame's writer.
  bool AddToVideoStream() override;

 private:
  const Frame* registeredIn_ = nullptr;
};

// Writes the video frames read in frame that are not written yet in this export, at its end;
// nothing while dependencies are collected.
void ExportVideoFramesLeftIn(const Frame& frame, SwfStream& s);

}  // namespace trevanne
