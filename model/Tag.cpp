/*
 * Handles what all tags have in common around their bodies. ImportFrom parses the header, lets the
 * virtual ImportBodyFrom read the body and then moves the stream to the end the header declares;
 * WriteTag wraps a body writer in a header whose length is known only afterwards. Generic tags
 * keep their body as bytes, while CharRef turns character IDs into identities on reading and back
 * into current IDs on writing. BodyLength caches the size of the body, with -1 for not measured
 * yet.
 */
#include "model/Tag.h"

#include <algorithm>

#include "core/ErrorManager.h"
#include "model/Dict.h"
#include "model/ExportSwitches.h"
#include "model/Frame.h"
#include "swf/SwfRecords.h"
#include "swf/SwfStream.h"
#include "swf/TagDump.h"

namespace trevanne {

Tag::Tag() {
  ObjectID = ObjID::Tag;
}

Tag::~Tag() = default;

// VirID, Enabled, TagFrame and FramePos are left alone, so an import, which starts with Clear,
// keeps the tag's identity and its on/off state.
void Tag::Clear() {
  LongHeader = false;
  ChrID = -1;
  Exported = false;
  RelatedVirID = 0;
  BodyLength = -1;
  if (relatedIDs_) relatedIDs_->Clear();
}

WordList& Tag::RelatedIDs() {
  if (!relatedIDs_) {
    relatedIDs_ = std::make_unique<WordList>();
    relatedIDs_->Parent = this;
    relatedIDs_->SetDelta(16);
  }
  return *relatedIDs_;
}

void Tag::ImportBodyFrom(SwfStream& s, int32_t length) {
  s.SetPos(s.Pos() + length);
}

void Tag::ExportBodyTo(SwfStream&) {}

void Tag::GetBounds(SwfRect& rect) {
  rect.SetEmptyBounds();
}

void Tag::ExportBodyToEx(SwfStream& s, int, int) {
  ExportBodyTo(s);
}

void Tag::DumpBody(DumpWriter&) {}

void Tag::ImportFrom(SwfStream& s, Dict* dict, int32_t dataEnd, int32_t* bodyEnd) {
  Clear();
  // Positions are 1-based and the end is one past the last byte, so a stream of 100 bytes ends at
  // 101.
  const int32_t end = dataEnd > 0 ? std::min(dataEnd, s.Size() + 1) : s.Size() + 1;
  const uint16_t h = s.ReadWord();
  // The upper ten bits are the code, the lower six the length: 0x09FF is code 39 with length 63,
  // the mark for a 32-bit length that follows.
  TagID = h >> 6;
  int64_t length = h & 63;
  if (length == 63) {
    // Remembered so that a short body that came with a long header is written back with one.
    LongHeader = true;
    length = s.ReadLong();
  }
  const int32_t p = s.Pos();
  // A header may not take its length from beyond the end of its timeline's data.
  if (p > end) CriticalError("BitStream:End of data");
  // A length beyond the data would move the position past the end (or wrap it back onto the
  // header); the data that is there is all the body can have.
  if (length > end - p) {
    Warning("Tag.ImportFrom:tag length exceeds the data, shortened tagid=" + std::to_string(TagID));
    length = std::max<int64_t>(0, end - p);
  }
  // Handed out before the body is read, so that the caller knows where the next tag starts even if
  // the read throws.
  if (bodyEnd) *bodyEnd = p + static_cast<int32_t>(length);
  TagDict = dict;
  try {
    ImportBodyFrom(s, static_cast<int32_t>(length));
  } catch (const MyException&) {
    // When this returns, the tag keeps what was read so far, and the adjustment below still puts
    // the stream behind the body.
    AskContinue("Tag.ImportFrom:Error importing tag body");
  }
  AdjustForTagLength(s, p + static_cast<int32_t>(length), TagID, ChrID);
}

void AdjustForTagLength(SwfStream& s, int32_t bodyEnd, uint16_t tagID, int32_t chrID) {
  // Both conditions are needed: a reader of bit fields can reach the end position and still be
  // within a byte.
  if (s.Pos() == bodyEnd && s.Aligned()) return;
  bool nonZero = false;
  for (int64_t i = s.Pos(); i < bodyEnd && i <= s.Size(); ++i) {
    // Data counts from 0 and positions from 1, hence i - 1. One nonzero byte is enough to report a
    // possible parse error; leftovers that are all zero are reported as unnecessary bytes.
    if (i >= 1 && s.Data()[i - 1] != 0) {
      nonZero = true;
      break;
    }
  }
  Warning(std::string(nonZero
                          ? "Tag.ImportFrom:Possible parse error, adjusting for tag length"
                          : "Tag.ImportFrom:Removing unnecessary bytes, adjusting for tag length") +
          " tagid=" + std::to_string(tagID) + " chrid=" + std::to_string(chrID));
  s.SetPos(bodyEnd);
}

template <class WriteBody>
void Tag::WriteTag(SwfStream& s, WriteBody writeBody) {
  if (!Enabled) return;
  if (s.Pos() != s.Size() + 1) {
    // Writing into the middle of data: go through a scratch stream.
    SwfStream body;
    // Nothing has reached s yet, so a body writer that throws leaves it unchanged.
    writeBody(body);
    BodyLength = body.Size();
    // A short length of 63 announces the long form, so 62 is the most a short header can hold.
    if (BodyLength > 62 || LongHeader) {
      s.WriteWord(static_cast<uint16_t>(TagID << 6 | 63));
      s.WriteLong(static_cast<uint32_t>(BodyLength));
    } else {
      s.WriteWord(static_cast<uint16_t>(TagID << 6 | BodyLength));
    }
    s.WriteBytes(body.Data(), body.Size());
    return;
  }
  // At the end of the stream the body is written in place behind a long header, which is then
  // shortened when the short form is due.
  const int32_t start = s.Pos();
  // Holds six bytes for the header, a word and a 32-bit length, until the body has been measured.
  s.WriteWord(0);
  s.WriteLong(0);
  try {
    writeBody(s);
  } catch (...) {
    // Cuts off the placeholder header and the partial body, so the stream again ends where this
    // tag began.
    s.DeleteBytes(start, s.Size() - start + 1);
    throw;
  }
  // Lengths count whole bytes, so a last byte only partly filled with bits is closed before
  // measuring.
  s.ByteAlign();
  const int32_t end = s.Pos();
  BodyLength = end - start - 6;
  s.SetPos(start);
  if (BodyLength > 62 || LongHeader) {
    s.WriteWord(static_cast<uint16_t>(TagID << 6 | 63));
    s.WriteLong(static_cast<uint32_t>(BodyLength));
    s.SetPos(end);
  } else {
    s.WriteWord(static_cast<uint16_t>(TagID << 6 | BodyLength));
    // With start 1 and a body of 10 bytes, end is 17: the short header covers bytes 1 and 2, bytes
    // 3 to 6 are removed, and writing goes on at 13.
    s.DeleteBytes(start + 2, 4);
    s.SetPos(end - 4);
  }
}

void Tag::ExportTo(SwfStream& s) {
  WriteTag(s, [this](SwfStream& out) { ExportBodyTo(out); });
}

void Tag::ExportToEx(SwfStream& s, int a, int b) {
  WriteTag(s, [this, a, b](SwfStream& out) { ExportBodyToEx(out, a, b); });
}

void Tag::ExportWithRelated(SwfStream& s) {
  ExportPreTagsTo(s);
  ExportTo(s);
  ExportPostTagsTo(s);
}

int Tag::HeaderSize() {
  return GetBodyLength() > 62 || LongHeader ? 6 : 2;
}

// Goes around WriteTag, so the result has no header and a disabled tag yields its body too.
std::vector<uint8_t> Tag::BodyBytes() {
  SwfStream body;
  ExportBodyTo(body);
  BodyLength = body.Size();
  return {body.Data(), body.Data() + body.Size()};
}

int32_t Tag::GetBodyLength() {
  // Measuring means writing the whole body once; the result then stands until Clear, WriteTag or
  // BodyBytes sets it anew.
  if (BodyLength < 0) BodyLength = static_cast<int32_t>(BodyBytes().size());
  return BodyLength;
}

std::string Tag::DumpText() {
  const std::vector<uint8_t> body = BodyBytes();
  std::string text = std::to_string(body.size()) + " bytes \"";
  const size_t shown = std::min<size_t>(body.size(), 100);
  for (size_t i = 0; i < shown; ++i) text += body[i] < 32 ? '_' : static_cast<char>(body[i]);
  if (body.size() > 100) text += "...";
  return text + "\"";
}

// Finds the dependencies by performing an export: the tag is written with its companions to a
// scratch stream, which is read back as one frame into an empty dictionary. The characters that
// turn up there are the ones the tag needs.
void Tag::FindRelatedIDs() {
  SwitchScope collecting(Switches().CollectingDependencies, true);
  WordList& ids = RelatedIDs();
  ids.Clear();
  if (!TagDict) return;
  SwfStream scratch;
  scratch.SetDelta(2048);
  Frame frame;
  Dict scratchDict;
  scratchDict.Header.Version = TagDict->Header.Version;
  TagDict->PrepareExport();
  ExportWithRelated(scratch);
  // A ShowFrame header of length 0 closes the frame that is read back below.
  scratch.WriteWord(TagCode::ShowFrame << 6);
  scratch.SetPos(1);
  frame.ImportFrom(scratch, &scratchDict, false, scratch.Size() + 1);
  for (oBaseObj* obj : scratchDict.ChrTags().Items()) {
    const auto* tag = static_cast<Tag*>(obj);
    // The tag itself comes back from the scratch stream too and is no dependency of its own.
    if (tag->ChrID != ChrID) ids.AddItem(static_cast<uint16_t>(tag->ChrID));
  }
  for (oBaseObj* obj : scratchDict.SpeTags().Items()) {
    const auto* tag = static_cast<Tag*>(obj);
    // Special tags may name no character; their -1 would be stored as 65535 in a list of words.
    if (tag->ChrID != -1 && tag->ChrID != ChrID) ids.AddItem(static_cast<uint16_t>(tag->ChrID));
  }
}

// ---- generic tags ----

void oGenericTag::Clear() {
  Tag::Clear();
  Data.clear();
}

void oGenericTag::ImportBodyFrom(SwfStream& s, int32_t length) {
  // Tag::ImportFrom has already cut length to the data that is there.
  Data.resize(static_cast<size_t>(std::max(length, 0)));
  s.ReadBytes(Data.data(), static_cast<int32_t>(Data.size()));
}

void oGenericTag::DumpBody(DumpWriter& w) {
  w.Bytes("raw", Data);
}

void oGenericTag::ExportBodyTo(SwfStream& s) {
  s.WriteBytes(Data.data(), static_cast<int32_t>(Data.size()));
}

void oGenericChrTag::ImportBodyFrom(SwfStream& s, int32_t length) {
  ChrID = s.ReadWord();
  // The ID has used two bytes of the declared length. A length below 2 gives a negative rest,
  // which the base reader turns into empty data.
  oGenericTag::ImportBodyFrom(s, length - 2);
}

void oGenericChrTag::ExportBodyTo(SwfStream& s) {
  s.WriteWord(static_cast<uint16_t>(ChrID));
  oGenericTag::ExportBodyTo(s);
}

// ---- character references ----

void CharRef::Set(int32_t id, const Dict* dict) {
  IdAsRead = id;
  // Without a dictionary the identity is 0, no character, and IdToWrite falls back on the ID as
  // read.
  Vir = dict ? dict->VirIDOfChrID(id) : 0;
}

void CharRef::Read(SwfStream& s, const Dict* dict) {
  Set(s.ReadWord(), dict);
}

int32_t CharRef::IdToWrite(const Dict* dict, const char* warning) const {
  const int32_t current = dict ? dict->ChrIDOfVirID(Vir) : -1;
  if (current != -1) return current;
  // 0xFFFF is the value of an unset reference, so it is written back without a warning.
  if (IdAsRead != 0xFFFF) Warning(warning);
  return IdAsRead;
}

void CharRef::Write(SwfStream& s, const Dict* dict, const char* warning) const {
  s.WriteWord(static_cast<uint16_t>(IdToWrite(dict, warning)));
}

void CharRef::ExportDependency(Dict* dict, SwfStream& s) const {
  if (dict) dict->ExportVirTagTo(Vir, s);
}

}  // namespace trevanne
