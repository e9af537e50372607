/*
 * Answers bounds and dump requests for bitmap characters out of the tag bytes held in Data, and
 * reads and writes the small body of DefineMovie. For the JPEG kinds GetBounds and DumpBody both
 * go through FrameSize, which hands the window from JpegStart to JpegEnd to the marker scan, so a
 * subclass with another layout just moves that window. The lossless kinds read fixed positions at
 * the front of Data instead. No size is kept, so a request sees the bytes as they are at that
 * moment.
 */
#include "model/BitmapTags.h"

#include <algorithm>

#include "model/Dict.h"
#include "model/TagBody.h"
#include "swf/SwfRecords.h"
#include "swf/SwfStream.h"
#include "swf/TagDump.h"

namespace trevanne {
namespace {

// C4, C8 and CC are left out of the C0 to CF range: they do not start a frame header, so the scan
// has to step over them by their length like other segments.
bool IsStartOfFrame(uint8_t marker) {
  switch (marker) {
    case 0xC0:
    case 0xC1:
    case 0xC2:
    case 0xC3:
    case 0xC5:
    case 0xC6:
    case 0xC7:
    case 0xC9:
    case 0xCA:
    case 0xCB:
    case 0xCD:
    case 0xCE:
    case 0xCF:
    case 0xDE:
    case 0xF7:
      return true;
    default:
      return false;
  }
}

uint16_t BigEndian(const uint8_t* p) {
  return static_cast<uint16_t>(p[0] << 8 | p[1]);
}

// Walks the markers of JPEG data to its frame header. The first two bytes are skipped
// unseen: they are the start of image, or the end-of-image marker with which an erroneous
// header (FF D9 FF D8) starts before the real one.
bool ScanFrameSize(const uint8_t* data, size_t size, uint16_t& width, uint16_t& height) {
  // With two bytes or fewer the loop does not run and the size counts as unknown.
  size_t p = 2;
  while (p < size) {
    // Anything between segments is passed byte by byte until the next FF.
    if (data[p] != 0xFF) {
      ++p;
      continue;
    }
    if (p + 1 >= size) return false;
    const uint8_t marker = data[p + 1];
    p += 2;
    // No length follows these, so reading one would jump to a random place. After the erroneous
    // header FF D9 FF D8 the scan starts on its FF D8, which is passed here.
    if (marker == 0x00 || marker == 0xD8 || marker == 0xD9) continue;
    if (IsStartOfFrame(marker)) {
      // p is at the length field. For 00 11 08 00 F0 01 40 the height at p + 3 is 240 and the
      // width at p + 5 is 320.
      if (p + 7 > size) return false;  // length, precision, height, width
      height = BigEndian(data + p + 3);
      width = BigEndian(data + p + 5);
      return width != 0 && height != 0;
    }
    if (p + 2 > size) return false;
    const size_t segment = BigEndian(data + p);
    // The length includes its own two bytes, so p + segment is the next marker. A segment that
    // reaches the end leaves no room for a frame header.
    if (p + segment >= size) return false;
    p += segment;
  }
  return false;
}

// 20 twips make a pixel: 320 x 240 pixels give 6400 and 4800.
void SetPixelBounds(SwfRect& rect, uint16_t width, uint16_t height) {
  rect.Xmin = rect.Ymin = 0;
  rect.Xmax = width * 20;
  rect.Ymax = height * 20;
}

void DumpSize(DumpWriter& w, bool known, uint16_t width, uint16_t height) {
  w.Field("size", known ? std::to_string(width) + " x " + std::to_string(height) + " pixels"
                        : std::string("unknown"));
}

}  // namespace

// ---- JPEG bitmaps ----

bool JpegBitmapTag::FrameSize(uint16_t& width, uint16_t& height) const {
  const size_t start = JpegStart();
  const size_t end = std::min(JpegEnd(), Data.size());
  // Also catches a JPEG3 body of fewer than four bytes, where the end is 0 and the start 4, before
  // end - start could wrap around.
  if (start >= end) return false;
  return ScanFrameSize(Data.data() + start, end - start, width, height);
}

void JpegBitmapTag::GetBounds(SwfRect& rect) {
  uint16_t width = 0, height = 0;
  if (FrameSize(width, height))
    SetPixelBounds(rect, width, height);
  else
    rect.Clear();
}

void JpegBitmapTag::DumpBody(DumpWriter& w) {
  uint16_t width = 0, height = 0;
  const bool known = FrameSize(width, height);
  DumpSize(w, known, width, height);
  w.Bytes("data", Data);
}

void DefineBitsTag::ExportPreTagsTo(SwfStream& s) {
  // The tables have to come before the image that uses them. The dictionary marks the tag when it
  // writes it, so a second DefineBits does not repeat it; true asks for a warning if the movie has
  // none.
  if (TagDict) TagDict->ExportSpecialTagTo(TagCode::JpegTables, s, true);
}

// The offset counts from the byte after itself and is cut to the data present: with 100 bytes of
// Data, an offset of 60 gives 64 and one of 500 gives 100.
size_t DefineBitsJPEG3Tag::JpegEnd() const {
  if (Data.size() < 4) return 0;
  const uint32_t alphaOffset =
      Data[0] | Data[1] << 8 | Data[2] << 16 | static_cast<uint32_t>(Data[3]) << 24;
  return 4 + std::min<size_t>(alphaOffset, Data.size() - 4);
}

void DefineBitsJPEG3Tag::DumpBody(DumpWriter& w) {
  uint16_t width = 0, height = 0;
  const bool known = FrameSize(width, height);
  DumpSize(w, known, width, height);
  const size_t jpegEnd = JpegEnd();
  w.Field("jpeg bytes", static_cast<int64_t>(jpegEnd > 4 ? jpegEnd - 4 : 0));
  // The inner limits keep this subtraction from going below zero on a short body: for 3 bytes
  // jpegEnd is 0, the larger value is 3, and the result is 0.
  w.Field("alpha bytes",
          static_cast<int64_t>(Data.size() -
                               std::max<size_t>(jpegEnd, std::min<size_t>(4, Data.size()))));
  w.Bytes("data", Data);
}

// ---- lossless bitmaps ----

bool LosslessBitmapTag::Size(uint8_t& format, uint16_t& width, uint16_t& height) const {
  // Tested before the outputs are touched, since callers rely on them staying unchanged on false.
  // The sizes are little-endian: 40 01 is 320.
  if (Data.size() < 5) return false;
  format = Data[0];
  width = static_cast<uint16_t>(Data[1] | Data[2] << 8);
  height = static_cast<uint16_t>(Data[3] | Data[4] << 8);
  return true;
}

void LosslessBitmapTag::GetBounds(SwfRect& rect) {
  uint8_t format = 0;
  uint16_t width = 0, height = 0;
  if (Size(format, width, height)) SetPixelBounds(rect, width, height);
}

void LosslessBitmapTag::DumpBody(DumpWriter& w) {
  uint8_t format = 0;
  uint16_t width = 0, height = 0;
  const bool known = Size(format, width, height);
  if (known) {
    const char* kind = format == 3   ? "colour-mapped"
                       : format == 4 ? "15-bit"
                       : format == 5 ? "24/32-bit"
                                     : "unknown";
    w.Field("format", std::to_string(format) + " (" + kind + ")");
  }
  DumpSize(w, known, width, height);
  w.Bytes("data", Data);
}

// ---- DefineMovie ----

void DefineMovieTag::Clear() {
  Tag::Clear();
  Name.clear();
}

void DefineMovieTag::ImportBodyFrom(SwfStream& s, int32_t length) {
  ReadBodyCopy(s, length, [this](SwfStream& body) {
    ChrID = body.ReadWord();
    Name = body.ReadString();
  });
}

void DefineMovieTag::ExportBodyTo(SwfStream& s) {
  s.WriteWord(static_cast<uint16_t>(ChrID));
  s.WriteString(Name);
}

// The body holds no size, so the answer is whatever rectangle SwfRect::Clear sets.
void DefineMovieTag::GetBounds(SwfRect& rect) {
  rect.Clear();
}

void DefineMovieTag::DumpBody(DumpWriter& w) {
  w.Text("name", Name);
}

}  // namespace trevanne
