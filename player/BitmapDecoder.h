// Decodes the image data of every bitmap tag into a premultiplied image: DefineBits with the
// movie's JPEGTables, DefineBitsJPEG2 (also with the erroneous header FF D9 FF D8 in front),
// DefineBitsJPEG3 with its zlib alpha plane, and DefineBitsLossless/Lossless2 in the formats
// 3 (colour-mapped), 4 (15-bit) and 5 (32-bit), whose alpha variants store premultiplied
// colours. A bitmap larger than kMaxSide in either direction is declined with a warning.
#pragma once

#include <QImage>
#include <cstdint>
#include <vector>

namespace trevanne {

class Dict;
class Tag;

namespace player {

inline constexpr int kMaxBitmapSide = 8192;

// The image of a bitmap tag; a null image when the tag is no bitmap or cannot be decoded.
QImage DecodeBitmap(const Tag& tag, const Dict& dict);
// The same; complete is false when the zlib data of a lossless bitmap ended before its last
// row (the rows it lacks stay empty in the image) or the alpha plane of a DefineBitsJPEG3
// before its last pixel (the pixels it lacks stay opaque).
QImage DecodeBitmap(const Tag& tag, const Dict& dict, bool& complete);

// JPEG data as decoders accept it: every FF D9 FF D8 (an end and a new start of image, as
// SWF files put between tables and image or in front of the data) taken out.
std::vector<uint8_t> CleanJpeg(const std::vector<uint8_t>& data);

}  // namespace player
}  // namespace trevanne
