// Bitmaps and DefineMovie. The image data is never decoded: each bitmap tag is a generic
// character tag (its body after the ID kept and written back as read) that reads its pixel
// size out of that data when its bounds are asked for. JPEGTables stays a generic special tag.
#pragma once

#include <cstdint>
#include <string>

#include "model/Tag.h"

namespace trevanne {

// The JPEG bitmaps: the size comes from the frame header of the JPEG data.
class JpegBitmapTag : public oGenericChrTag {
 public:
  // 0 .. width × 20, 0 .. height × 20 twips; 0 .. 11000, 0 .. 8000 when the JPEG data has no
  // usable frame header.
  void GetBounds(SwfRect& rect) override;
  void DumpBody(DumpWriter& w) override;
  // Width and height in pixels from the frame header; false when there is none.
  bool FrameSize(uint16_t& width, uint16_t& height) const;

 protected:
  // Where the JPEG data starts in Data and where it ends.
  virtual size_t JpegStart() const { return 0; }
  virtual size_t JpegEnd() const { return Data.size(); }
};

// DefineBits: JPEG data whose tables are in the movie's JPEGTables tag, written before it.
class DefineBitsTag : public JpegBitmapTag {
 public:
  void ExportPreTagsTo(SwfStream& s) override;
};

class DefineBitsJPEG2Tag : public JpegBitmapTag {};

// DefineBitsJPEG3: a 32-bit offset to the alpha data, the JPEG data, then the alpha data.
class DefineBitsJPEG3Tag : public JpegBitmapTag {
 public:
  void DumpBody(DumpWriter& w) override;

 protected:
  size_t JpegStart() const override { return 4; }
  size_t JpegEnd() const override;
};

// The zlib bitmaps: a format byte, then the width and height in pixels.
class LosslessBitmapTag : public oGenericChrTag {
 public:
  // 0 .. width × 20, 0 .. height × 20 twips; rect stays as it is when the fields are missing.
  void GetBounds(SwfRect& rect) override;
  void DumpBody(DumpWriter& w) override;
  bool Size(uint8_t& format, uint16_t& width, uint16_t& height) const;
};

class DefineBitsLosslessTag : public LosslessBitmapTag {};
class DefineBitsLossless2Tag : public LosslessBitmapTag {};

class DefineMovieTag : public Tag {
 public:
  std::string Name;

  void Clear() override;
  void ImportBodyFrom(SwfStream& s, int32_t length) override;
  void ExportBodyTo(SwfStream& s) override;
  void GetBounds(SwfRect& rect) override;
  void DumpBody(DumpWriter& w) override;
};

}  // namespace trevanne
