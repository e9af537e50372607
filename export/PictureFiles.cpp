/*
 * Turns the picture bytes held by bitmap tags into standalone files without decoding pixels.
 * Signatures decide the format, and the format gives the file extension. JPEG data is copied
 * without its misplaced markers, joined with shared tables where there are some, and measured by
 * walking its header segments. Nothing is kept between calls.
 */
#include "export/PictureFiles.h"

#include <algorithm>

namespace trevanne {
namespace {

bool StartsWith(const std::vector<uint8_t>& data, size_t start,
                std::initializer_list<uint8_t> sig) {
  // The length test comes first so that std::equal never reads past the end; data shorter than the
  // signature is no match.
  if (data.size() < start + sig.size()) return false;
  return std::equal(sig.begin(), sig.end(), data.begin() + static_cast<std::ptrdiff_t>(start));
}

bool IsStrayMarker(const std::vector<uint8_t>& data, size_t i) {
  return i + 3 < data.size() && data[i] == 0xFF && data[i + 1] == 0xD9 && data[i + 2] == 0xFF &&
         data[i + 3] == 0xD8;
}

}  // namespace

StoredImage StoredImageKind(const std::vector<uint8_t>& data, size_t start) {
  if (StartsWith(data, start, {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A}))
    return StoredImage::Png;
  if (StartsWith(data, start, {'G', 'I', 'F', '8'})) return StoredImage::Gif;
  if (StartsWith(data, start, {0xFF, 0xD8}) || StartsWith(data, start, {0xFF, 0xD9, 0xFF, 0xD8}))
    return StoredImage::Jpeg;
  return StoredImage::Unknown;
}

std::string StoredImageExtension(StoredImage kind) {
  switch (kind) {
    case StoredImage::Jpeg:
      return "jpg";
    case StoredImage::Png:
      return "png";
    case StoredImage::Gif:
      return "gif";
    case StoredImage::Unknown:
      break;
  }
  return {};
}

std::vector<uint8_t> WithoutStrayMarkers(const std::vector<uint8_t>& jpeg) {
  std::vector<uint8_t> out;
  out.reserve(jpeg.size());
  for (size_t i = 0; i < jpeg.size(); ++i) {
    if (IsStrayMarker(jpeg, i)) {
      // With the loop's own step this passes four bytes: FF D8 A FF D9 FF D8 B becomes FF D8 A B.
      i += 3;
      continue;
    }
    out.push_back(jpeg[i]);
  }
  return out;
}

std::vector<uint8_t> MergedJpeg(const std::vector<uint8_t>& tables,
                                const std::vector<uint8_t>& image) {
  std::vector<uint8_t> joined = WithoutStrayMarkers(tables);
  // The end marker of the tables must go, or a decoder would stop there and never reach the image.
  if (joined.size() >= 2 && joined[joined.size() - 2] == 0xFF && joined.back() == 0xD9)
    joined.resize(joined.size() - 2);
  const std::vector<uint8_t> body = WithoutStrayMarkers(image);
  const bool bodyStarts = StartsWith(body, 0, {0xFF, 0xD8});
  // Tables that hold nothing but the start of image give nothing to merge.
  if (joined.size() <= 2) return body;
  const size_t skip = bodyStarts ? 2 : 0;
  joined.insert(joined.end(), body.begin() + static_cast<std::ptrdiff_t>(skip), body.end());
  return joined;
}

bool JpegSize(const std::vector<uint8_t>& jpeg, uint32_t& width, uint32_t& height) {
  if (!StartsWith(jpeg, 0, {0xFF, 0xD8})) return false;
  for (size_t at = 2; at + 4 <= jpeg.size();) {
    if (jpeg[at] != 0xFF) return false;
    const uint8_t marker = jpeg[at + 1];
    if (marker == 0xFF) {  // fill byte
      ++at;
      continue;
    }
    if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8)) {  // markers without a length
      at += 2;
      continue;
    }
    if (marker == 0xDA || marker == 0xD9) return false;
    const bool frame =
        marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
    // In FF C0 00 11 08 01 E0 02 80 the height is 0x01E0 = 480 and the width 0x0280 = 640.
    if (frame && at + 9 <= jpeg.size()) {
      height = uint32_t(jpeg[at + 5]) << 8 | jpeg[at + 6];
      width = uint32_t(jpeg[at + 7]) << 8 | jpeg[at + 8];
      return width > 0 && height > 0;
    }
    // The length counts its own two bytes but not the marker, so FF E0 00 10 moves on by 2 + 16 =
    // 18.
    at += 2 + (size_t(jpeg[at + 2]) << 8 | jpeg[at + 3]);
  }
  return false;
}

std::vector<uint8_t> Jpeg3ImagePart(const std::vector<uint8_t>& data) {
  if (data.size() < 4) return {};
  const size_t alphaOffset =
      data[0] | data[1] << 8 | data[2] << 16 | static_cast<size_t>(data[3]) << 24;
  // An offset of 100 in 50 bytes of data is cut to the end and gives bytes 4 to 49.
  const size_t end = std::min(data.size(), 4 + alphaOffset);
  return std::vector<uint8_t>(data.begin() + 4, data.begin() + static_cast<std::ptrdiff_t>(end));
}

}  // namespace trevanne
