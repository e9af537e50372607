/*
 * Loads and saves a whole movie. LoadFromFile checks the file, takes the movie out of a projector
 * if need be, inflates it and hands the stream to ImportFrom, which reads the header first, then
 * the frames together with the dictionary, and then resolves related tags. SaveToFile runs
 * ExportTo into a memory stream and stores that plain or compressed. HeaderLoaded, ReadInPart and
 * declaredFrames_ carry what is known of an incomplete load to the warning.
 */
#include "model/Flash.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>

#include "core/ErrorManager.h"
#include "core/Platform.h"
#include "core/Preferences.h"
#include "core/StatusManager.h"
#include "model/ControlTags.h"
#include "swf/ProjectorSearch.h"
#include "swf/SwfHeader.h"
#include "swf/SwfStream.h"

namespace trevanne {
namespace {

// The main timer is off and the arrow shows while a message box is up.
void ShowMessageBox(const std::string& text) {
  const bool timerWasOn = Platform().MainTimerEnabled();
  const CursorShape cursor = Platform().Cursor();
  Platform().SetMainTimerEnabled(false);
  Platform().SetCursor(CursorShape::Arrow);
  Platform().ShowMessage(text, {});
  Platform().SetCursor(cursor);
  Platform().SetMainTimerEnabled(timerWasOn);
}

// Runs the projector extraction; returns the file to load, or empty when the load is off.
std::string ExtractFromProjector(const std::string& name) {
  const bool timerWasOn = Platform().MainTimerEnabled();
  Platform().SetMainTimerEnabled(false);
  std::string extracted;
  int result = kSwfExtractError;
  // A standard exception becomes an error result, so the timer is still put back and the user gets
  // the message.
  try {
    result = ExtractSwf(name, extracted);
  } catch (const std::exception&) {
    result = kSwfExtractError;
  }
  Platform().SetMainTimerEnabled(timerWasOn);
  if (result == kSwfExtractError)
    ShowMessageBox("Error while searching for embedded SWFs in file " + name);
  // Other results give an empty name without a message, which LoadFromFile treats as cancelled.
  return result == kSwfExtracted ? extracted : std::string();
}

// What keeps name from being read as a movie, as the message says it; empty when nothing does.
// A file too short for any header, SWF or projector, is no movie either.
std::string WhyNotAMovie(const std::string& name) {
  namespace fs = std::filesystem;
  std::error_code ec;
  if (fs::is_directory(name, ec)) return name + ": is a directory";
  if (!fs::is_regular_file(name, ec)) return name + ": cannot read: not a regular file";
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(name.c_str(), "rb"), std::fclose);
  if (!file) return name + ": cannot read: " + std::strerror(errno);
  uint8_t head[8] = {};
  const size_t got = std::fread(head, 1, sizeof head, file.get());
  // A read fault is told apart first, as it can also give a short count.
  if (std::ferror(file.get())) return name + ": cannot read: " + std::strerror(errno);
  if (got == 0) return name + ": empty file";
  const bool swfSignature =
      got >= 3 && (std::memcmp(head, "FWS", 3) == 0 || std::memcmp(head, "CWS", 3) == 0);
  // Eight bytes of anything pass, since they may start a projector; a shorter file passes only
  // with a movie signature, so 5 bytes starting with FWS go on to the loader.
  if (got < sizeof head && !swfSignature) return name + ": not a SWF movie";
  return {};
}

}  // namespace

Flash::Flash() {
  ObjectID = ObjID::Flash;
  MovieDict.Parent = this;
  Frames.Parent = this;
}

void Flash::Clear() {
  MovieDict.Clear();
  Frames.Clear();
  // These repeat the member defaults in the class; change both together.
  Xmin = 0, Xmax = 11000, Ymin = 0, Ymax = 8000;
  FrameRate = 3072;
  BkgR = BkgG = BkgB = 255;
  Compression = CompressionInfo();
  HeaderLoaded = false;
  ReadInPart = false;
}

void Flash::LoadFromFile(const std::string& name, bool& cancelled) {
  cancelled = false;
  std::error_code ec;
  if (!std::filesystem::exists(name, ec)) {
    ShowMessageBox("File not found : " + name);
    cancelled = true;
    return;
  }
  if (const std::string why = WhyNotAMovie(name); !why.empty()) {
    ShowMessageBox(why);
    cancelled = true;
    return;
  }
  std::string file = name;
  if (!IsSwfFile(name)) {
    file = ExtractFromProjector(name);
    if (file.empty()) {
      cancelled = true;
      return;
    }
  }
  SwfStream stream;
  BusyScope busy("Loading SWF");
  stream.LoadFile(file);
  // Kept apart until the import is over, because ImportFrom begins with Clear, which resets
  // Compression.
  CompressionInfo info;
  const BodyState body = InflateBody(stream, info);
  try {
    ImportFrom(stream, body.signatureDone, body.version);
  } catch (...) {
    Compression = info;  // a movie read in part still knows how its file was stored
    // Without a header there is nothing to show, so the exception alone reports the failure.
    if (HeaderLoaded) WarnReadInPart();
    throw;
  }
  Compression = info;
  if (ReadInPart) WarnReadInPart();
}

void Flash::WarnReadInPart() {
  ReadInPart = true;
  const Frame* last = Frames.Count() > 0 ? Frames.GetFrame(Frames.Count()) : nullptr;
  // A frame that broke off is in the list but is not counted: with 10 frames and the last
  // unfinished the warning says 9.
  const int32_t finished = Frames.Count() - (last && last->Unfinished ? 1 : 0);
  Warning("Movie.ImportFrom:movie read in part, " + std::to_string(finished) + " of " +
          std::to_string(declaredFrames_) + " frames");
}

void Flash::SaveToFile(const std::string& name, bool overwrite) {
  SwfStream stream;
  stream.SetDelta(32768);
  BusyScope busy("Saving SWF");
  ExportTo(stream);
  // A movie read uncompressed is saved plain whatever the preference says.
  if (Prefs().SaveCompressed && Compression.Compressed) {
    SaveCompressedFile(stream, name, Prefs().MaxCompress ? 9 : -1);
  } else {
    stream.SaveFile(name, overwrite);
  }
}

void Flash::ImportFrom(SwfStream& s, bool signatureDone, uint8_t version) {
  Clear();
  SwfHeader& header = MovieDict.Header;
  header.ImportFrom(s, signatureDone, version);
  HeaderLoaded = true;
  // The header's count is replaced at the end of this method, while WarnReadInPart still needs the
  // number the file declared.
  declaredFrames_ = header.FrameCount;
  Xmin = header.FrameSize.Xmin, Xmax = header.FrameSize.Xmax;
  Ymin = header.FrameSize.Ymin, Ymax = header.FrameSize.Ymax;
  FrameRate = header.FrameRate;
  Frames.ImportFrom(s, &MovieDict, header.FrameCount, s.Size() + 1, /*isSprite=*/false);
  ReadInPart = !Frames.EndRead;
  // Without such a tag the colours stay at the 255 set by Clear.
  if (const auto* color = As<SetBkgColorTag>(MovieDict.FindSpeTag(TagCode::SetBkgColor))) {
    BkgR = color->Color.R, BkgG = color->Color.G, BkgB = color->Color.B;
  }
  try {
    MovieDict.ResolveRelated();
  } catch (const MyException&) {
    Warning("Internal error oFL131");
  }
  // The header holds the count in 16 bits, where 65536 would turn into 0.
  if (Frames.Count() > 65535) {
    AskContinue("Flash.ImportFrom:Frame count>65535");
    Frames.SetCapacity(65535);
  }
  header.FrameCount = static_cast<uint16_t>(Frames.FramesToDeclare(header.FrameCount));
}

void Flash::ExportTo(SwfStream& s) {
  SwfHeader& header = MovieDict.Header;
  if (Frames.Count() > 65535) {
    AskContinue("Flash.ExportTo:Frame count>65535");
    Frames.SetCapacity(65535);
  }
  header.FrameCount = static_cast<uint16_t>(Frames.FramesToDeclare(header.FrameCount));
  header.ExportTo(s);
  MovieDict.PrepareExport();
  // A colour read in a frame is written where it stood; one made for a new movie goes first.
  if (Tag* color = MovieDict.FindSpeTag(TagCode::SetBkgColor); color && !color->TagFrame)
    MovieDict.ExportTagTo(color, s);
  // These go in front of the first frame; the dictionary marks them as written, so the frames do
  // not repeat them.
  MovieDict.ExportSpecialTagTo(TagCode::Protect, s, false);
  MovieDict.ExportSpecialTagTo(TagCode::EnableDebugger, s, false);
  MovieDict.ExportAllSpecialTagsTo(TagCode::ExportAssets, s);
  Frames.ExportTo(s, &MovieDict, /*wholeMovie=*/true);
  // The length is known only now, so the header that went out first is corrected afterwards.
  header.FileLength = static_cast<uint32_t>(s.Size());
  header.FixFileLength(s);
}

}  // namespace trevanne
