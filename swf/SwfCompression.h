// zlib compression of "CWS" files: everything after the first 8 bytes is one zlib stream.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace trevanne {

class SwfStream;

// Compression facts of a loaded file, kept by the movie for the information dialog.
struct CompressionInfo {
  bool Compressed = false;
  int64_t CompressedSize = 0;    // length of the file on disk
  int64_t UncompressedSize = 0;  // inflated length + 8: up to 2 GB + 8
  uint8_t CompressionFlags = 0;  // the zlib FLG byte; its top two bits name the level
};

// "Fastest", "Fast", "Default" or "Best", from bits 6-7 of the FLG byte.
std::string CompressionAlgorithmName(uint8_t compressionFlags);

// What the header reader needs to know after InflateBody.
struct BodyState {
  bool signatureDone = false;  // the stream holds the inflated body, starting at the frame size
  uint8_t version = 0;         // the version byte of the file when signatureDone
};

// Inflates a loaded "CWS" stream in place. A zlib error keeps what was produced before it and
// asks "Error decompressing SWF": Yes goes on with those bytes, No keeps the compressed stream.
BodyState InflateBody(SwfStream& stream, CompressionInfo& info);

// Deflates bytes 9 onwards (1-based) of stream at zlib level (-1 for zlib's default). A zlib
// failure throws the plain exception "Compression error!".
std::vector<uint8_t> DeflateBody(const SwfStream& stream, int level);

// Writes stream as a "CWS" file: its first 8 bytes with "C" first, then the deflated body. A
// short write throws the plain exception "File write error: " + name. Never asks to overwrite.
void SaveCompressedFile(const SwfStream& stream, const std::string& name, int level);

}  // namespace trevanne
