// The fixed header of a SWF file. It belongs to the movie's dictionary because tag readers
// need the SWF version.
#pragma once

#include <cstdint>
#include <string>

#include "core/BaseObj.h"
#include "swf/SwfRecords.h"

namespace trevanne {

class SwfStream;

class SwfHeader : public oBaseObj {
 public:
  int32_t FileLengthPos = 0;
  uint8_t Version = 5;
  uint32_t FileLength = 0;
  SwfRect FrameSize;
  uint16_t FrameRate = 3072;  // 8.8 fixed point: 12 frames a second
  uint16_t FrameCount = 0;

  SwfHeader();
  void Clear() override;

  // With signatureDone the stream holds an inflated body that starts at the frame size, and
  // version is the version byte of the file; otherwise the header is read from the signature.
  void ImportFrom(SwfStream& s, bool signatureDone, uint8_t version);
  // Writes "FWS" and a placeholder file length that FixFileLength patches.
  void ExportTo(SwfStream& s);
  void FixFileLength(SwfStream& s) const;
};

// True when the file is longer than 2 bytes and starts with "FWS" or "CWS".
bool IsSwfFile(const std::string& name);

}  // namespace trevanne
