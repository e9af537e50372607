// The picture files that need no decoding: the JPEG data of the bitmap tags made into complete
// standard files, and the PNG or GIF files that some tools store in place of a JPEG.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace trevanne {

enum class StoredImage { Jpeg, Png, Gif, Unknown };

// What the bytes from start on hold, by their signature (a JPEG may begin with the erroneous
// header FF D9 FF D8).
StoredImage StoredImageKind(const std::vector<uint8_t>& data, size_t start = 0);
// "jpg", "png", "gif"; empty for Unknown.
std::string StoredImageExtension(StoredImage kind);

// JPEG data as standard decoders accept it: every FF D9 FF D8 (an end and a new start of image,
// which SWF files put in front of the data or between tables and image) taken out.
std::vector<uint8_t> WithoutStrayMarkers(const std::vector<uint8_t>& jpeg);

// The complete JPEG of a DefineBits: the tables of the movie's JPEGTables (empty when it has
// none) and the image data joined into one stream with one start and one end of image.
std::vector<uint8_t> MergedJpeg(const std::vector<uint8_t>& tables,
                                const std::vector<uint8_t>& image);

// The pixel size of a JPEG file from its first frame header; false when no header is found
// before the scan or the end of the data.
bool JpegSize(const std::vector<uint8_t>& jpeg, uint32_t& width, uint32_t& height);

// The JPEG (or stored PNG/GIF) part of a DefineBitsJPEG3 body after its ID: between the
// 32-bit alpha offset and the alpha data.
std::vector<uint8_t> Jpeg3ImagePart(const std::vector<uint8_t>& data);

}  // namespace trevanne
