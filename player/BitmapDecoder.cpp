/*
 * Bitmap tags are turned into premultiplied ARGB images, with the route chosen by tag code: JPEG
 * data goes through Qt's reader, while lossless data is inflated with zlib and unpacked row by
 * row. A null image means that nothing could be decoded. Data that merely ends early still gives
 * an image, with the caller's complete flag set to false. Sizes known from a header are checked
 * before the pixels are decoded, so an oversized bitmap is refused early.
 */
#include "player/BitmapDecoder.h"

#include <zlib.h>

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>
#include <algorithm>

#include "core/ErrorManager.h"
#include "export/PictureFiles.h"
#include "model/BitmapTags.h"
#include "model/Dict.h"
#include "model/Tag.h"

namespace trevanne::player {
namespace {

constexpr char kTooLarge[] = "BitmapDecoder.Decode:bitmap larger than 8192 x 8192";
constexpr char kInvalid[] = "BitmapDecoder.Decode:invalid image data";

bool SizeAllowed(int w, int h) {
  if (w <= kMaxBitmapSide && h <= kMaxBitmapSide) return true;
  // The warning is given here, so callers just return a null image.
  Warning(kTooLarge);
  return false;
}

// Inflates at most `expected` bytes; what the data holds beyond them is not needed.
std::vector<uint8_t> Inflate(const uint8_t* data, size_t size, size_t expected) {
  std::vector<uint8_t> out(expected);
  z_stream z{};
  if (inflateInit(&z) != Z_OK) return {};
  z.next_in = const_cast<Bytef*>(data);
  z.avail_in = static_cast<uInt>(std::min<size_t>(size, 0xFFFFFFFFu));
  z.next_out = out.data();
  z.avail_out = static_cast<uInt>(expected);
  // The loop ends when the output is full, the stream ends or zlib reports an error. Damaged data
  // thus keeps the bytes inflated before the error, and callers detect the shortage from the size
  // of the result.
  int rc = Z_OK;
  while (rc == Z_OK && z.avail_out > 0) rc = inflate(&z, Z_NO_FLUSH);
  out.resize(expected - z.avail_out);
  inflateEnd(&z);
  return out;
}

QImage DecodeJpeg(const std::vector<uint8_t>& jpeg) {
  const std::vector<uint8_t> clean = CleanJpeg(jpeg);
  QByteArray bytes(reinterpret_cast<const char*>(clean.data()),
                   static_cast<qsizetype>(clean.size()));
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer, "jpeg");
  // Reads the dimensions without decoding the pixels. If they can't be determined, the decision is
  // left to read() below.
  const QSize size = reader.size();
  if (size.isValid() && !SizeAllowed(size.width(), size.height())) return {};
  QImage image = reader.read();
  if (image.isNull()) {
    Warning(kInvalid);
    return {};
  }
  return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// The JPEG of a DefineBits: the movie's tables and the image data joined into one stream.
QImage DecodeDefineBits(const std::vector<uint8_t>& data, const Dict& dict) {
  const auto* tables = As<oGenericTag>(dict.FindSpeTag(TagCode::JpegTables));
  // A movie without a tables tag passes an empty table block, and the image data has to stand by
  // itself.
  return DecodeJpeg(MergedJpeg(tables ? tables->Data : std::vector<uint8_t>{}, data));
}

QImage DecodeJpeg3(const std::vector<uint8_t>& data, bool& complete) {
  if (data.size() < 4) return {};
  // The first four bytes give the JPEG's length, low byte first, counted from after the field. For
  // 10 02 00 00 (hex) that is 528: the JPEG fills bytes 4 to 531 and the alpha plane starts at
  // 532. A length beyond the data is cut to its end, which leaves no alpha plane and an opaque
  // image.
  const size_t alphaOffset =
      data[0] | data[1] << 8 | data[2] << 16 | static_cast<size_t>(data[3]) << 24;
  const size_t jpegEnd = std::min(data.size(), 4 + alphaOffset);
  QImage image = DecodeJpeg(std::vector<uint8_t>(data.begin() + 4, data.begin() + jpegEnd));
  if (image.isNull() || jpegEnd >= data.size()) return image;
  const size_t pixels = static_cast<size_t>(image.width()) * image.height();
  const std::vector<uint8_t> alpha = Inflate(data.data() + jpegEnd, data.size() - jpegEnd, pixels);
  complete = alpha.size() == pixels;  // what the plane lacks stays opaque
  // The colours are stored straight; the alpha plane makes them translucent.
  image = image.convertToFormat(QImage::Format_ARGB32);
  // Runs on across rows because the alpha plane has no row padding: at width 100, pixel 5 of row 2
  // takes alpha[205].
  size_t i = 0;
  for (int y = 0; y < image.height(); ++y) {
    QRgb* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x, ++i) {
      const int a = i < alpha.size() ? alpha[i] : 255;
      line[x] = qRgba(qRed(line[x]), qGreen(line[x]), qBlue(line[x]), a);
    }
  }
  return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// A premultiplied pixel whose colour does not exceed its alpha, as blending needs.
QRgb Premultiplied(int a, int r, int g, int b) {
  // The colours are expected to be multiplied already and are only capped: alpha 128 with red 200
  // gives red 128.
  return qRgba(std::min(r, a), std::min(g, a), std::min(b, a), a);
}

struct LosslessHeader {
  uint8_t format = 0;
  int width = 0, height = 0;
  int tableSize = 0;  // colours of format 3
  size_t dataStart = 0;
};

QImage DecodeLossless(const std::vector<uint8_t>& data, bool withAlpha, bool& complete) {
  LosslessHeader h;
  if (data.size() < 5) return {};
  h.format = data[0];
  h.width = data[1] | data[2] << 8;
  h.height = data[3] | data[4] << 8;
  h.dataStart = 5;
  if (h.format == 3) {
    if (data.size() < 6) return {};
    // Stored as the count minus one, so a byte of 255 means 256 colours.
    h.tableSize = data[5] + 1;
    h.dataStart = 6;
  }
  if (h.width == 0 || h.height == 0) return {};
  if (!SizeAllowed(h.width, h.height)) return {};
  const int entry = withAlpha ? 4 : 3;
  size_t rowBytes = 0, tableBytes = 0;
  switch (h.format) {
    case 3:
      // Rows are padded to a multiple of 4 bytes: width 5 takes 8. The 16-bit rows below follow
      // the same rule, and 32-bit rows meet it without padding.
      rowBytes = (h.width + 3) & ~3;
      tableBytes = static_cast<size_t>(h.tableSize) * entry;
      break;
    case 4:
      rowBytes = (h.width * 2 + 3) & ~3;
      break;
    case 5:
      rowBytes = static_cast<size_t>(h.width) * 4;
      break;
    default:
      Warning(kInvalid);
      return {};
  }
  // A 5 x 2 image with 4 opaque colours needs 4 * 3 + 8 * 2 = 28 bytes.
  const size_t expected = tableBytes + rowBytes * h.height;
  const std::vector<uint8_t> pixels =
      Inflate(data.data() + h.dataStart, data.size() - h.dataStart, expected);
  // Without the whole colour table no pixel can be looked up, so this fails, unlike missing rows,
  // which still leave a partial image.
  if (pixels.size() < tableBytes) {
    Warning(kInvalid);
    return {};
  }
  // Has all 256 entries whatever the stored count, because a pixel byte can hold any value; those
  // past the stored colours come out transparent or black.
  std::vector<QRgb> table(256, qRgba(0, 0, 0, withAlpha ? 0 : 255));
  for (int i = 0; i < h.tableSize; ++i) {
    const uint8_t* c = pixels.data() + static_cast<size_t>(i) * entry;
    table[i] = withAlpha ? Premultiplied(c[3], c[0], c[1], c[2]) : qRgb(c[0], c[1], c[2]);
  }
  QImage image(h.width, h.height, QImage::Format_ARGB32_Premultiplied);
  image.fill(withAlpha ? Qt::transparent : Qt::black);
  for (int y = 0; y < h.height; ++y) {
    const size_t rowStart = tableBytes + rowBytes * y;
    // A row that is only partly there is dropped as a whole.
    if (rowStart + rowBytes > pixels.size()) {
      complete = false;  // short data: the rest stays empty
      break;
    }
    const uint8_t* row = pixels.data() + rowStart;
    QRgb* out = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < h.width; ++x) {
      if (h.format == 3) {
        out[x] = table[row[x]];
      } else if (h.format == 4) {
        // Pixels are stored high byte first, unlike the sizes in the header. Repeating the top
        // bits of each 5-bit channel spreads it over the full range: 31 becomes 248 | 7 = 255, and
        // 16 becomes 132.
        const int v = row[2 * x] << 8 | row[2 * x + 1];
        const auto five = [](int c) { return (c << 3) | (c >> 2); };
        out[x] = qRgb(five(v >> 10 & 31), five(v >> 5 & 31), five(v & 31));
      } else {
        const uint8_t* p = row + 4 * x;
        // Alpha comes first here but last in the colour table. Without alpha the first byte is
        // ignored.
        out[x] = withAlpha ? Premultiplied(p[0], p[1], p[2], p[3]) : qRgb(p[1], p[2], p[3]);
      }
    }
  }
  return image;
}

}  // namespace

std::vector<uint8_t> CleanJpeg(const std::vector<uint8_t>& data) {
  return WithoutStrayMarkers(data);
}

QImage DecodeBitmap(const Tag& tag, const Dict& dict) {
  bool complete = true;
  return DecodeBitmap(tag, dict, complete);
}

QImage DecodeBitmap(const Tag& tag, const Dict& dict, bool& complete) {
  complete = true;
  const auto* generic = As<oGenericTag>(&tag);
  if (!generic) return {};
  const std::vector<uint8_t>& data = generic->Data;
  if (const auto* jpeg = As<JpegBitmapTag>(&tag)) {
    uint16_t w = 0, h = 0;
    // If the tag can't tell its frame size, decoding goes on and DecodeJpeg makes its own check.
    if (jpeg->FrameSize(w, h) && !SizeAllowed(w, h)) return {};
  }
  switch (tag.TagID) {
    case TagCode::DefineBits:
      return DecodeDefineBits(data, dict);
    case TagCode::DefineBitsJpeg2:
      return DecodeJpeg(data);
    case TagCode::DefineBitsJpeg3:
      return DecodeJpeg3(data, complete);
    case TagCode::DefineBitsLossless:
      return DecodeLossless(data, false, complete);
    case TagCode::DefineBitsLossless2:
      return DecodeLossless(data, true, complete);
    default:
      return {};
  }
}

}  // namespace trevanne::player
