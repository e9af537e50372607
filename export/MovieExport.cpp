/*
 * Exports a loaded movie into files, one folder for each kind of content, and reports every
 * outcome to an ExportTarget instead of returning it. ExportMovie walks the dictionary's
 * characters and passes each to MovieExporter, which picks a writer by tag code and by the kinds
 * the options ask for. Stream sounds, binary data, frames and scripts follow, unless a single
 * character was requested. The picture encoder is optional: without it, stored and vector forms
 * are still written, and pictures that need it are skipped with a reason. A MyException from one
 * character is reported, and the loop goes on to the next.
 */
#include "export/MovieExport.h"

#include <algorithm>

#include "core/ErrorManager.h"
#include "core/StatusManager.h"
#include "export/ExportTarget.h"
#include "export/FontFiles.h"
#include "export/MediaFiles.h"
#include "export/PictureFiles.h"
#include "export/ScriptFiles.h"
#include "export/ShapeSvg.h"
#include "export/SoundFiles.h"
#include "model/ButtonTags.h"
#include "model/ControlTags.h"
#include "model/Flash.h"
#include "model/FontTags.h"
#include "model/MorphShapes.h"
#include "model/Shapes.h"
#include "model/SpriteTags.h"
#include "model/TextTags.h"
#include "model/VideoTags.h"
#include "timeline/TimelineReplay.h"

namespace trevanne {
namespace {

constexpr uint16_t kDefineBinaryData = 87;
// Chooses the extension of an edit text's initial text: html when this flag is set, txt otherwise.
constexpr uint16_t kEditTextHtml = 0x0200;
constexpr char kNeedsPlayer[] = "not exported: this program was built without the player engine";

// The timelines of a movie: the main one (sprite null), then every sprite's in dictionary order.
struct Timeline {
  DefineSpriteTag* Sprite;
  FrameList* Frames;
};

// The entries point into the movie, so they hold only while its sprites and frames stay in place.
std::vector<Timeline> TimelinesOf(Flash& movie) {
  std::vector<Timeline> timelines = {{nullptr, &movie.Frames}};
  for (oBaseObj* obj : movie.MovieDict.ChrTags().Items()) {
    if (auto* sprite = As<DefineSpriteTag>(obj)) timelines.push_back({sprite, &sprite->Frames});
  }
  return timelines;
}

// Every tag of the frames of a timeline, in order.
template <class Fn>
void ForEachTimelineTag(const FrameList& frames, Fn fn) {
  // Frames and tags are counted from 1, so both loops include the count itself.
  for (int32_t f = 1; f <= frames.Count(); ++f) {
    const Frame* frame = frames.GetFrame(f);
    for (int32_t t = 1; t <= frame->Count(); ++t) fn(*frame->GetTag(t));
  }
}

// Null for a tag that is not an oGenericTag. A caller must test the result or already know the
// tag's class.
const std::vector<uint8_t>* DataOf(const Tag& tag) {
  const auto* generic = As<oGenericTag>(&tag);
  return generic ? &generic->Data : nullptr;
}

// The first problem of JPEG data that no decoder gets past: no start of image, a segment that
// runs out of the data, no frame header before the scan. Empty when there is none.
std::string JpegProblem(const std::vector<uint8_t>& jpeg) {
  if (jpeg.size() < 4 || jpeg[0] != 0xFF || jpeg[1] != 0xD8) return "holds no JPEG start of image";
  bool frame = false;
  // Walks from marker to marker up to the scan. Four bytes must remain, as a marker and its length
  // are read together; a length that leads past the end stops the loop and gives the last message.
  for (size_t at = 2; at + 4 <= jpeg.size();) {
    if (jpeg[at] != 0xFF) return "holds damaged JPEG data";
    const uint8_t marker = jpeg[at + 1];
    // A marker may be preceded by any number of FF fill bytes, so only one byte is passed over
    // before looking again.
    if (marker == 0xFF) {
      ++at;
      continue;
    }
    if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD9)) {  // markers without a length
      at += 2;
      continue;
    }
    // The compressed data after the scan header is not examined: an empty result means only that
    // the headers up to here are in order.
    if (marker == 0xDA) return frame ? "" : "holds a JPEG scan without a frame header";
    // Markers C0 to CF start a frame, except C4, C8 and CC, which have other uses in that range.
    if ((marker >= 0xC0 && marker <= 0xCF) && marker != 0xC4 && marker != 0xC8 && marker != 0xCC)
      frame = true;
    // The stored length counts its own two bytes but not the marker. Length bytes 00 10 mean 16,
    // so the next marker is 18 bytes on.
    at += 2 + (jpeg[at + 2] << 8 | jpeg[at + 3]);
  }
  return "holds JPEG data that ends before its scan";
}

// Writes one character or all timelines of a movie. It keeps references to the movie, options and
// target, and none of them is owned, so they must outlive it.
class MovieExporter {
 public:
  MovieExporter(Flash& movie, const ExportOptions& options, ExportTarget& target,
                PictureEncoder* pictures)
      : movie_(movie), options_(options), target_(target), pictures_(pictures) {}

  // The tag code decides which class the casts assume, so a code may be added to a case only if
  // its tags are of that class. Other codes, and kinds not asked for, pass without a report.
  void Character(Tag& tag) {
    switch (tag.TagID) {
      case TagCode::DefineBits:
      case TagCode::DefineBitsJpeg2:
      case TagCode::DefineBitsJpeg3:
      case TagCode::DefineBitsLossless:
      case TagCode::DefineBitsLossless2:
        if (Wants(ExportKind::Images)) Image(tag);
        break;
      case TagCode::DefineSound:
        if (Wants(ExportKind::Sounds)) Sound(tag);
        break;
      case TagCode::VideoStream:
        if (Wants(ExportKind::Videos)) Video(static_cast<VideoStreamTag&>(tag));
        break;
      case TagCode::DefineText:
      case TagCode::DefineText2:
      case TagCode::DefineEditText:
        if (Wants(ExportKind::Texts)) Text(tag);
        break;
      case TagCode::DefineShape:
      case TagCode::DefineShape2:
      case TagCode::DefineShape3:
        if (Wants(ExportKind::Shapes)) Shape(tag);
        break;
      case TagCode::DefineMorph:
        if (Wants(ExportKind::Morphs)) Morph(tag);
        break;
      case TagCode::DefineFont:
      case TagCode::DefineFont2:
        if (Wants(ExportKind::Fonts)) Font(tag);
        break;
      case TagCode::DefineButton:
      case TagCode::DefineButton2:
        if (Wants(ExportKind::Buttons)) Button(static_cast<ButtonTag&>(tag));
        break;
      default:
        break;
    }
  }

  void Timelines() {
    // Sounds and binary data of every timeline are written before the first frame is drawn.
    for (const Timeline& timeline : TimelinesOf(movie_)) {
      if (Wants(ExportKind::Sounds)) StreamSoundOf(timeline);
      if (Wants(ExportKind::Binary)) BinaryDataOf(timeline);
    }
    if (!Wants(ExportKind::Frames)) return;
    for (const Timeline& timeline : TimelinesOf(movie_)) FramesOf(timeline);
  }

 private:
  // Kinds is a set of bits, one per ExportKind, so several kinds can be exported in one run.
  bool Wants(uint32_t kind) const { return options_.Kinds & kind; }

  // The file name is made from the character's ID and the names it is exported under. Writers that
  // add a suffix cut the extension off this path again.
  std::string PathOf(uint32_t kind, const Tag& tag, const std::string& ext) const {
    return ExportKindFolder(kind) + "/" +
           ExportFileName(tag.ChrID, movie_.MovieDict.ExportNamesOf(&tag), ext);
  }

  static std::string Label(const char* what, const Tag& tag) {
    return std::string(what) + " " + std::to_string(tag.ChrID);
  }

  void Fail(const char* what, const Tag& tag, const std::string& problem) {
    target_.Failed("Export:" + Label(what, tag) + " " + problem);
  }

  // ---- pictures ----

  // The complete JPEG file of a DefineBits, the movie's JPEGTables merged in.
  std::vector<uint8_t> DefineBitsJpeg(const Tag& tag) const {
    // A movie without JPEGTables passes an empty table to the merge, so the tag's own data is all
    // there is.
    const Tag* tablesTag = movie_.MovieDict.FindSpeTag(TagCode::JpegTables);
    const std::vector<uint8_t>* tables = tablesTag ? DataOf(*tablesTag) : nullptr;
    return MergedJpeg(tables ? *tables : std::vector<uint8_t>{}, *DataOf(tag));
  }

  // The JPEG file a bitmap without alpha stores, made standard; empty for any other bitmap and
  // for JPEG data no decoder gets past.
  std::vector<uint8_t> OpaqueJpegOf(const Tag& tag) const {
    std::vector<uint8_t> jpeg;
    if (tag.TagID == TagCode::DefineBits && DataOf(tag))
      jpeg = DefineBitsJpeg(tag);
    else if (tag.TagID == TagCode::DefineBitsJpeg2 && DataOf(tag) &&
             StoredImageKind(*DataOf(tag)) == StoredImage::Jpeg)
      jpeg = WithoutStrayMarkers(*DataOf(tag));
    // Any other kind of bitmap leaves the vector empty, and an empty vector has no start of image,
    // so this one test covers both cases.
    return JpegProblem(jpeg).empty() ? jpeg : std::vector<uint8_t>{};
  }

  void Image(Tag& tag) {
    const std::vector<uint8_t>& data = *DataOf(tag);
    switch (tag.TagID) {
      case TagCode::DefineBits:
        StoredJpeg(tag, DefineBitsJpeg(tag));
        return;
      case TagCode::DefineBitsJpeg2:
        Stored(tag, data);
        return;
      case TagCode::DefineBitsJpeg3: {
        std::vector<uint8_t> image = Jpeg3ImagePart(data);
        // The stored image part lacks the tag's separate alpha data. It is written as it is when
        // the options ask for it, when it is no JPEG, or when no encoder is present; otherwise the
        // whole tag goes to the encoder.
        if (options_.StoredJpeg || StoredImageKind(image) != StoredImage::Jpeg || !pictures_)
          Stored(tag, image);
        else if (JpegOk(tag, WithoutStrayMarkers(image)))
          Png(tag);
        return;
      }
      default:
        Png(tag);
    }
  }

  // Reports the problem itself, so a caller only has to stop when the result is false.
  bool JpegOk(const Tag& tag, const std::vector<uint8_t>& jpeg) {
    const std::string problem = JpegProblem(jpeg);
    if (!problem.empty()) Fail("image", tag, problem);
    return problem.empty();
  }

  void StoredJpeg(const Tag& tag, const std::vector<uint8_t>& jpeg) {
    if (JpegOk(tag, jpeg)) target_.Write(PathOf(ExportKind::Images, tag, "jpg"), jpeg);
  }

  // A picture file as the tag stores it: JPEG (made standard), PNG or GIF.
  void Stored(const Tag& tag, const std::vector<uint8_t>& data) {
    const StoredImage kind = StoredImageKind(data);
    if (kind == StoredImage::Jpeg) return StoredJpeg(tag, WithoutStrayMarkers(data));
    if (kind == StoredImage::Unknown) return Fail("image", tag, "holds no JPEG, PNG or GIF data");
    target_.Write(PathOf(ExportKind::Images, tag, StoredImageExtension(kind)), data);
  }

  void Png(const Tag& tag) {
    // A missing encoder counts as skipped, not failed: nothing is wrong with the image.
    if (!pictures_) return target_.Skipped(Label("image", tag), kNeedsPlayer);
    const std::vector<uint8_t> png = pictures_->BitmapPng(tag, movie_.MovieDict);
    if (png.empty()) return Fail("image", tag, "could not be decoded");
    target_.Write(PathOf(ExportKind::Images, tag, "png"), png);
  }

  // ---- sounds, video ----

  void WriteSound(const std::string& what, const std::string& stem, const SoundFile& file) {
    // A sound that is not exported ends here. The two tests after it are independent: a file can
    // be written and a problem with it still reported.
    if (!file.NotExported.empty()) return target_.Skipped(what, file.NotExported);
    if (!file.Extension.empty()) target_.Write(stem + "." + file.Extension, file.Bytes);
    if (!file.Problem.empty()) target_.Failed("Export:" + what + " " + file.Problem);
  }

  void Sound(const Tag& tag) {
    // WriteSound adds the dot and the extension, which it learns from the sound itself. The path
    // is therefore made without an extension, and its last character is cut off.
    const std::string path = PathOf(ExportKind::Sounds, tag, "");
    WriteSound(Label("sound", tag), path.substr(0, path.size() - 1), EventSoundFile(*DataOf(tag)));
  }

  void StreamSoundOf(const Timeline& timeline) {
    StreamSound sound;
    // Heads and blocks are fed in the order of the timeline, since the sound is put together from
    // blocks spread over its frames.
    ForEachTimelineTag(*timeline.Frames, [&sound](const Tag& tag) {
      if (tag.TagID == TagCode::SoundStreamHead || tag.TagID == TagCode::SoundStreamHead2) {
        if (const auto* data = DataOf(tag)) sound.Head(*data);
      } else if (tag.TagID == TagCode::SoundStreamBlock) {
        if (const auto* data = DataOf(tag)) sound.Block(*data);
      }
    });
    // A timeline without a stream head or without sound data is normal, so it leaves neither a
    // file nor a report.
    if (!sound.HasHead() || sound.Empty()) return;
    const std::string owner =
        timeline.Sprite ? "sprite_" + std::to_string(timeline.Sprite->ChrID) + "_" : "";
    WriteSound(timeline.Sprite ? Label("stream sound of sprite", *timeline.Sprite)
                               : "stream sound of the main timeline",
               "sounds/" + owner + "stream", sound.File());
  }

  void Video(VideoStreamTag& stream) {
    // Frames kept in the stream come first, then those found in the dictionary as related tags.
    // The list holds pointers to each tag's Raw bytes, so the tags must stay unchanged until the
    // file is made.
    std::vector<VideoFrameData> frames;
    for (int32_t i = 1; i <= stream.VideoFrames.Count(); ++i) {
      const VideoDataTag* frame = stream.GetVideoFrame(i);
      frames.push_back({frame->FrameNum, &frame->Raw});
    }
    for (Tag* tag : movie_.MovieDict.RelatedSpeTags(TagCode::VideoData, stream.VirID)) {
      if (const auto* frame = As<VideoDataTag>(tag))
        frames.push_back({frame->FrameNum, &frame->Raw});
    }
    // The codec is the second byte of the stream's Raw data, or 0 when that is too short. FlvFile
    // takes every frame of an unknown codec as a key frame.
    const uint8_t codec = stream.Raw.size() >= 2 ? stream.Raw[1] : 0;
    // FrameRate is in 8.8 fixed point: 3072 means 12 frames a second, which puts frame 24 at 2000
    // milliseconds.
    target_.Write(PathOf(ExportKind::Videos, stream, "flv"),
                  FlvFile(codec, movie_.FrameRate, frames));
  }

  void BinaryDataOf(const Timeline& timeline) {
    ForEachTimelineTag(*timeline.Frames, [this](const Tag& tag) {
      const auto* data = tag.TagID == kDefineBinaryData ? DataOf(tag) : nullptr;
      if (!data) return;
      // Two bytes of ID and four reserved ones come first. A body of exactly 6 bytes passes and
      // gives an empty file.
      if (data->size() < 6) return target_.Failed("Export:binary data too short to hold its ID");
      // The ID is stored low byte first: bytes 05 01 make 5 + 256 = 261.
      const int32_t id = (*data)[0] | (*data)[1] << 8;
      target_.Write("binary/" + ExportFileName(id, {}, "bin"), BinaryDataPayload(*data));
    });
  }

  // ---- texts ----

  void Text(Tag& tag) {
    // An edit text gives its initial text and a drawing. Other text tags take the path below,
    // where the plain text has to be worked out from glyphs.
    if (auto* edit = As<DefineEditTextTag>(&tag)) {
      const bool html = edit->Has(kEditTextHtml);
      target_.WriteText(PathOf(ExportKind::Texts, tag, html ? "html" : "txt"), edit->InitialText);
      target_.WriteText(PathOf(ExportKind::Texts, tag, "svg"), EditTextSvg(*edit));
      return;
    }
    auto& text = static_cast<DefineTextTag&>(tag);
    const std::string& plain = text.Text();
    // Text() returns this marker instead of a string when a glyph has no code. Only the plain text
    // is given up: the drawing below does not depend on it and is still written.
    if (plain == "!!Error!!")
      Fail("text", tag, "has glyphs that no font code names");
    else
      target_.WriteText(PathOf(ExportKind::Texts, tag, "txt"), plain);
    target_.WriteText(PathOf(ExportKind::Texts, tag, "svg"), TextSvg(text));
  }

  // ---- drawings ----

  SvgBitmapSource BitmapSource() {
    // The returned function uses this exporter, so it must not be kept beyond the exporter's life.
    // An empty result means there is no picture for that ID, and mime then has no meaning.
    return [this](int32_t id, std::string& mime) -> std::vector<uint8_t> {
      Tag* bitmap = movie_.MovieDict.FindChrTag(id);
      if (!bitmap) return {};
      // A JPEG goes in as it is stored: smaller than its pixels as PNG, and needs no decoder.
      std::vector<uint8_t> jpeg = OpaqueJpegOf(*bitmap);
      if (!jpeg.empty()) {
        mime = "image/jpeg";
        return jpeg;
      }
      // Bitmaps that cannot go in as JPEG need the encoder; without it the drawing is still made,
      // with no data for this bitmap.
      if (!pictures_) return {};
      mime = "image/png";
      return pictures_->BitmapPng(*bitmap, movie_.MovieDict);
    };
  }

  void Drawn(uint32_t kind, Tag& tag, const std::string& suffix, int ratio) {
    if (!pictures_) return target_.Skipped(Label("character", tag), kNeedsPlayer);
    const std::vector<uint8_t> png = pictures_->CharacterPng(movie_, tag, ratio, options_.Zoom);
    if (png.empty()) return Fail("character", tag, "could not be drawn");
    const std::string path = PathOf(kind, tag, "png");
    // The suffix goes between name and extension: the four characters of ".png" are cut off, so
    // "x.png" with "_start" becomes "x_start.png".
    target_.Write(path.substr(0, path.size() - 4) + suffix + ".png", png);
  }

  void Shape(Tag& tag) {
    // Ratio 0 and an empty suffix, as only morph shapes have more than one picture.
    if (options_.PngPictures) return Drawn(ExportKind::Shapes, tag, "", 0);
    target_.WriteText(PathOf(ExportKind::Shapes, tag, "svg"),
                      ShapeSvg(static_cast<DefineShapeTag&>(tag), BitmapSource()));
  }

  void Button(ButtonTag& button) {
    if (options_.PngPictures) return Drawn(ExportKind::Buttons, button, "", 0);
    target_.WriteText(PathOf(ExportKind::Buttons, button, "svg"),
                      ButtonSvg(button, BitmapSource()));
  }

  // The suffixes and ratios (0 .. 65535) of the pictures of a morph shape.
  std::vector<std::pair<std::string, int>> MorphRatios() const {
    // Fewer than two steps cannot span the range and would make the divisor below zero or
    // negative, so the two end shapes are given instead.
    if (options_.MorphSteps < 2) return {{"_start", 0}, {"_end", 65535}};
    std::vector<std::pair<std::string, int>> ratios;
    const int steps = std::min(options_.MorphSteps, 1000);
    for (int i = 0; i < steps; ++i)
      ratios.push_back({"_" + std::to_string(i + 1), 65535 * i / (steps - 1)});
    return ratios;
  }

  void Morph(Tag& tag) {
    auto& morph = static_cast<DefineMorphShapeTag&>(tag);
    // One picture for each ratio. The encoder takes the ratio as an integer, while MorphSvg takes
    // it as a fraction from 0 to 1.
    for (const auto& [suffix, ratio] : MorphRatios()) {
      if (options_.PngPictures) {
        Drawn(ExportKind::Morphs, tag, suffix, ratio);
        continue;
      }
      const std::string path = PathOf(ExportKind::Morphs, tag, "svg");
      target_.WriteText(path.substr(0, path.size() - 4) + suffix + ".svg",
                        MorphSvg(morph, ratio / 65535.0, BitmapSource()));
    }
  }

  // Each font gives two files: a sheet that shows its glyphs and a TrueType file made from the
  // same tag.
  void Font(Tag& tag) {
    const auto& font = static_cast<FontTag&>(tag);
    target_.WriteText(PathOf(ExportKind::Fonts, tag, "svg"), FontSheetSvg(font));
    target_.Write(PathOf(ExportKind::Fonts, tag, "ttf"), TrueTypeFile(font));
  }

  // frames/3.png for the main timeline, frames/sprite_12/3.png for a sprite's.
  void FramesOf(const Timeline& timeline) {
    const std::string folder = timeline.Sprite
                                   ? "frames/sprite_" + std::to_string(timeline.Sprite->ChrID) + "/"
                                   : "frames/";
    // Without an encoder the frames are written as SVG, so unlike single pictures they are not
    // skipped.
    if (options_.SvgFrames || !pictures_) return SvgFramesOf(timeline, folder);
    for (int32_t f = 1; f <= timeline.Frames->Count(); ++f) {
      const std::vector<uint8_t> png =
          pictures_->FramePng(movie_, timeline.Sprite, f, options_.Zoom);
      // One frame that cannot be drawn is reported, and the remaining frames are still tried.
      if (png.empty()) {
        target_.Failed("Export:" + folder + std::to_string(f) + " could not be drawn");
        continue;
      }
      target_.Write(folder + std::to_string(f) + ".png", png);
    }
  }

  // The stage's colour as the player engine paints it under the main timeline's frames: the
  // first SetBackgroundColor of the main timeline (one in a sprite colours nothing), else white.
  uint32_t StageBackground() const {
    for (const Tag* tag : movie_.MovieDict.SpeTagsOfCode(TagCode::SetBkgColor)) {
      const auto* bkg = As<SetBkgColorTag>(tag);
      // The parent of the tag's frame tells the main timeline from a sprite's. A tag without a
      // frame is passed over. The colour is packed as RGB: 255, 128, 0 becomes 0xFF8000.
      if (bkg && tag->TagFrame && tag->TagFrame->Parent == &movie_.Frames)
        return uint32_t(bkg->Color.R) << 16 | bkg->Color.G << 8 | bkg->Color.B;
    }
    return 0xFFFFFF;
  }

  // Frames on the colour their PNG pictures show: the stage's for the main timeline, white for
  // a sprite's (drawn in its own bounds, as the engine draws a symbol).
  void SvgFramesOf(const Timeline& timeline, const std::string& folder) {
    // One rectangle serves all frames of the timeline, so its pictures share size and position. It
    // starts as the movie's stage and is handed to GetTimelineBounds for a sprite.
    SwfRect stage(movie_.Xmin, movie_.Xmax, movie_.Ymin, movie_.Ymax);
    uint32_t background = 0xFFFFFF;
    if (timeline.Sprite)
      GetTimelineBounds(*timeline.Frames, &movie_.MovieDict, stage);
    else
      background = StageBackground();
    for (int32_t f = 1; f <= timeline.Frames->Count(); ++f) {
      target_.WriteText(
          folder + std::to_string(f) + ".svg",
          FrameSvg(*timeline.Frames, &movie_.MovieDict, f, stage, BitmapSource(), background));
    }
  }

  Flash& movie_;
  const ExportOptions& options_;
  ExportTarget& target_;
  // Null in a build without the player engine; every use must test it first.
  PictureEncoder* pictures_;
};

// Rounded down, so 1 of 3 is 33. A total of zero counts as complete and avoids a division by zero.
int Percent(size_t done, size_t total) {
  return total ? static_cast<int>(done * 100 / total) : 100;
}

}  // namespace

// Finds what to export for a selected object: the tag itself when the dictionary holds this very
// tag under its VirID, otherwise the character it refers to. Null when the object is no tag or
// refers to no known character.
const Tag* ExportableCharacter(const oBaseObj* selected, const Dict& dict) {
  const auto* tag = As<Tag>(selected);
  if (!tag) return nullptr;
  // Comparing the pointers matters: an ID alone does not show that the selected tag is the one in
  // the dictionary.
  if (tag->ChrID >= 0 && dict.FindByVirID(tag->VirID) == tag) return tag;
  const int32_t owner = tag->ReferencedChrID();
  return owner >= 0 ? dict.FindChrTag(owner) : nullptr;
}

void ExportMovie(Flash& movie, const ExportOptions& options, ExportTarget& target,
                 PictureEncoder* pictures, const std::function<bool(int percent)>& keepGoing) {
  BusyScope busy("Exporting");
  MovieExporter exporter(movie, options, target, pictures);
  // A copy: nothing may move the dictionary's list under the loop.
  std::vector<oBaseObj*> characters = movie.MovieDict.ChrTags().Items();
  if (options.OnlyCharacter) {
    // The requested character is looked up in the dictionary's list. If it is not there, the list
    // becomes empty and nothing is exported.
    const auto only = std::find(characters.begin(), characters.end(),
                                static_cast<const oBaseObj*>(options.OnlyCharacter));
    characters = only == characters.end() ? std::vector<oBaseObj*>{} : std::vector{*only};
  }
  // The timelines count as one more step, so the characters alone do not reach 100: three of them
  // report 25, 50 and 75.
  const size_t steps = characters.size() + (options.OnlyCharacter ? 0 : 1);
  for (size_t i = 0; i < characters.size(); ++i) {
    auto* tag = static_cast<Tag*>(characters[i]);
    // The try block is inside the loop so that a failure costs only one character, and progress
    // still advances after it.
    try {
      exporter.Character(*tag);
    } catch (const MyException&) {
      target.Failed("Export:character " + std::to_string(tag->ChrID) + " could not be exported");
    }
    const int percent = Percent(i + 1, steps);
    Status().SetProgress(percent);
    // A false answer ends the export at once, before the remaining characters, timelines and
    // scripts. The callback is optional, so it is tested before each call.
    if (keepGoing && !keepGoing(percent)) return;
  }
  if (options.OnlyCharacter) return;
  try {
    // Timelines and scripts share one try block: a MyException in the first also leaves out the
    // second.
    exporter.Timelines();
    if (options.Kinds & ExportKind::Scripts) ExportScripts(movie, target, options.Pcode);
  } catch (const MyException&) {
    target.Failed("Export:the timelines could not be exported");
  }
  Status().SetProgress(100);
  // The last answer is ignored, as there is nothing left to stop.
  if (keepGoing) keepGoing(100);
}

}  // namespace trevanne
