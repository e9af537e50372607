/*
 * Moves the header fields between a stream and memory, starting at the signature or, for an
 * inflated body, directly at the frame size. Saving takes two steps: ExportTo records where the
 * length field lies, and FixFileLength later overwrites that field with the FileLength held by
 * then. FileLengthPos links the two calls, so neither Clear nor ImportFrom may come between them.
 */
#include "swf/SwfHeader.h"

#include <cstdio>
#include <cstring>
#include <memory>

#include "core/ErrorManager.h"
#include "swf/SwfStream.h"

namespace trevanne {

SwfHeader::SwfHeader() {
  ObjectID = ObjID::SwfHeader;
  FrameSize.Parent = this;
}

void SwfHeader::Clear() {
  FileLengthPos = 0;
  Version = 5;
  FileLength = 0;
  FrameSize.Clear();
  FrameRate = 3072;
  FrameCount = 0;
}

void SwfHeader::ImportFrom(SwfStream& s, bool signatureDone, uint8_t version) {
  Clear();
  if (signatureDone) {
    Version = version;
    if (Version > 6) AskContinue("SWF version greater than 6");
    FileLength = static_cast<uint32_t>(s.Size());
  } else {
    char signature[3];
    for (char& c : signature) c = static_cast<char>(s.ReadByte());
    // If AskContinue returns, the remaining fields are still read from their usual places,
    // whatever the signature was.
    if (std::memcmp(signature, "CWS", 3) == 0)
      AskContinue("Compressed SWF could not be opened");
    else if (std::memcmp(signature, "FWS", 3) != 0)
      AskContinue("SWF signature not found");
    Version = s.ReadByte();
    if (Version > 6) AskContinue("SWF version greater than 6");
    FileLength = s.ReadLong();
  }
  FrameSize.ImportFrom(s);
  FrameRate = s.ReadWord();
  FrameCount = s.ReadWord();
}

void SwfHeader::ExportTo(SwfStream& s) {
  s.WriteByte('F');
  s.WriteByte('W');
  s.WriteByte('S');
  s.WriteByte(Version);
  FileLengthPos = s.Pos();
  s.WriteLong(FileLength);
  FrameSize.ExportTo(s);
  s.WriteWord(FrameRate);
  s.WriteWord(FrameCount);
}

void SwfHeader::FixFileLength(SwfStream& s) const {
  // The position is put back so that later writes go on where they stopped.
  const int32_t back = s.Pos();
  s.SetPos(FileLengthPos);
  s.WriteLong(FileLength);
  s.SetPos(back);
}

bool IsSwfFile(const std::string& name) {
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(name.c_str(), "rb"), std::fclose);
  if (!file) return false;
  char head[3];
  if (std::fread(head, 1, 3, file.get()) != 3) return false;
  return std::memcmp(head, "FWS", 3) == 0 || std::memcmp(head, "CWS", 3) == 0;
}

}  // namespace trevanne
