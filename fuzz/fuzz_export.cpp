// Arbitrary bytes as a movie, then every file the export makes of it, in memory: the SVG of
// each shape, morph shape, static text, font and frame, the TrueType file of each font, the
// sound files of event and stream sounds, video as FLV. Nothing may crash, hang or leak.
#include <cstddef>
#include <cstdint>

#include "core/ErrorManager.h"
#include "core/Platform.h"
#include "export/FontFiles.h"
#include "export/MediaFiles.h"
#include "export/PictureFiles.h"
#include "export/ShapeSvg.h"
#include "export/SoundFiles.h"
#include "model/Flash.h"
#include "model/FontTags.h"
#include "model/MorphShapes.h"
#include "model/Shapes.h"
#include "model/SpriteTags.h"
#include "model/TextTags.h"
#include "model/VideoTags.h"
#include "swf/SwfCompression.h"
#include "swf/SwfStream.h"

namespace {

using namespace trevanne;

// Frames take a replay each; a few exercise the composition well enough.
constexpr int32_t kFrameChecks = 8;

void ExportCharacter(Tag& tag) {
  const auto* generic = dynamic_cast<const oGenericTag*>(&tag);
  if (tag.TagID == TagCode::DefineSound && generic) EventSoundFile(generic->Data);
  if (tag.TagID == TagCode::DefineBitsJpeg3 && generic) Jpeg3ImagePart(generic->Data);
  if (const auto* shape = dynamic_cast<const DefineShapeTag*>(&tag)) ShapeSvg(*shape, {});
  if (const auto* morph = dynamic_cast<const DefineMorphShapeTag*>(&tag)) MorphSvg(*morph, 0.5, {});
  if (const auto* text = dynamic_cast<const DefineTextTag*>(&tag)) TextSvg(*text);
  if (const auto* font = dynamic_cast<const FontTag*>(&tag)) {
    FontSheetSvg(*font);
    TrueTypeFile(*font);
  }
  if (const auto* video = dynamic_cast<const VideoStreamTag*>(&tag)) {
    std::vector<VideoFrameData> frames;
    for (int32_t i = 1; i <= video->VideoFrames.Count(); ++i)
      frames.push_back({video->GetVideoFrame(i)->FrameNum, &video->GetVideoFrame(i)->Raw});
    FlvFile(video->Raw.size() > 1 ? video->Raw[1] : 0, 12 * 256, frames);
  }
}

void ExportTimeline(FrameList& frames, Dict& dict) {
  StreamSound sound;
  for (int32_t f = 1; f <= frames.Count(); ++f) {
    const Frame* frame = frames.GetFrame(f);
    for (int32_t t = 1; t <= frame->Count(); ++t) {
      const auto* tag = dynamic_cast<const oGenericTag*>(frame->GetTag(t));
      if (!tag) continue;
      if (tag->TagID == TagCode::SoundStreamHead || tag->TagID == TagCode::SoundStreamHead2)
        sound.Head(tag->Data);
      if (tag->TagID == TagCode::SoundStreamBlock) sound.Block(tag->Data);
    }
    if (f <= kFrameChecks) FrameSvg(frames, &dict, f, SwfRect(), {});
  }
  sound.File();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static HeadlessPlatform platform(/*quiet=*/true);
  SetPlatform(&platform);
  if (size > (1u << 20)) return 0;
  try {
    SwfStream stream;
    stream.WriteBytes(data, static_cast<int32_t>(size));
    stream.SetPos(1);
    CompressionInfo info;
    const BodyState body = InflateBody(stream, info);
    Flash movie;
    try {
      movie.ImportFrom(stream, body.signatureDone, body.version);
    } catch (const MyException&) {
    }
    for (oBaseObj* obj : movie.MovieDict.ChrTags().Items())
      ExportCharacter(*static_cast<Tag*>(obj));
    ExportTimeline(movie.Frames, movie.MovieDict);
  } catch (const MyException&) {
  }
  Errors().ResetErrors();
  return 0;
}
