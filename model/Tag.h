// Every SWF tag of a movie is one Tag. A tag reads its body within the length of its header
// (the declared length always wins over what the body reader consumed), writes its body
// exactly, and writes before and after itself, through its dictionary, the characters and
// special tags that must accompany it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/As.h"
#include "core/BaseObj.h"
#include "core/ObjList.h"
#include "model/TagTable.h"

namespace trevanne {

class Dict;
class DumpWriter;
class Frame;
class SwfRect;
class SwfStream;

// The identity of a character inside its dictionary; 0 means no character.
using VirKey = uintptr_t;

class Tag : public oBaseObj {
 public:
  OWN_OBJECT_ID(Tag, Tag);
  // Small fields first, so that they share the padding behind the base's type code.
  bool LongHeader = false;
  bool Exported = false;  // already written during the current export
  bool Enabled = true;    // false: never written
  uint16_t TagID = 0;
  int32_t ChrID = -1;  // 0..65535 as in the file; -1 for tags that define no character
  int32_t BodyLength = -1;
  VirKey VirID = 0;
  Dict* TagDict = nullptr;  // the dictionary of the movie the tag was read into
  VirKey RelatedVirID = 0;
  Frame* TagFrame = nullptr;  // the frame the tag was read in
  // For a tag the dictionary holds: how many timeline tags of TagFrame came before it.
  int32_t FramePos = 0;

  Tag();
  ~Tag() override;
  void Clear() override;

  // Character IDs this tag depends on, filled by FindRelatedIDs.
  WordList& RelatedIDs();

  virtual void ImportBodyFrom(SwfStream& s, int32_t length);
  virtual void ExportBodyTo(SwfStream& s);
  virtual void ExportPreTagsTo(SwfStream&) {}
  virtual void ExportPostTagsTo(SwfStream&) {}
  virtual void GetBounds(SwfRect& rect);
  virtual void ExportBodyToEx(SwfStream& s, int a, int b);
  // Called by the dictionary before every export, for tags that keep export state of their
  // own (video streams and their due frames).
  virtual void PrepareExport() {}
  // The parsed values of the body, for `trevanne-cli dump`; raw bodies show their bytes.
  virtual void DumpBody(DumpWriter& w);
  // PlaceObject2 tags with clip actions answer true.
  virtual bool HasClipActions() const { return false; }
  // A video frame joins its stream when the stream is known; true when it was taken.
  virtual bool AddToVideoStream() { return false; }
  // For special tags that belong to a character: the character ID their body names; -1 when
  // they name none.
  virtual int32_t ReferencedChrID() const { return -1; }

  // Reads one whole tag; the body may not reach beyond dataEnd (a 1-based position, 0 for the
  // stream's end). bodyEnd receives the body's end as soon as the header is read.
  void ImportFrom(SwfStream& s, Dict* dict, int32_t dataEnd = 0, int32_t* bodyEnd = nullptr);
  void ExportTo(SwfStream& s);
  void ExportWithRelated(SwfStream& s);
  void ExportToEx(SwfStream& s, int a, int b);
  int HeaderSize();
  int32_t GetBodyLength();
  std::string DumpText();
  // The body as it would be written.
  std::vector<uint8_t> BodyBytes();

  void FindRelatedIDs();

 private:
  template <class WriteBody>
  void WriteTag(SwfStream& s, WriteBody writeBody);

  std::unique_ptr<WordList> relatedIDs_;
};

// A tag whose body the system does not parse: kept and written back byte for byte.
class oGenericTag : public Tag {
 public:
  std::vector<uint8_t> Data;

  void Clear() override;
  void ImportBodyFrom(SwfStream& s, int32_t length) override;
  void ExportBodyTo(SwfStream& s) override;
  void DumpBody(DumpWriter& w) override;
};

// A generic tag whose body starts with the character ID it defines.
class oGenericChrTag : public oGenericTag {
 public:
  void ImportBodyFrom(SwfStream& s, int32_t length) override;
  void ExportBodyTo(SwfStream& s) override;
};

// Moves to bodyEnd (a 1-based position within the data) after a body that was not read to its
// end, with the warning that says whether the bytes skipped hold data.
void AdjustForTagLength(SwfStream& s, int32_t bodyEnd, uint16_t tagID, int32_t chrID);

// A reference from a tag's body to a character: the ID as read and the identity found for it
// at reading time. Writers write the character's current ID through the identity.
struct CharRef {
  int32_t IdAsRead = 0xFFFF;
  VirKey Vir = 0;

  void Reset() { IdAsRead = 0xFFFF, Vir = 0; }
  void Set(int32_t id, const Dict* dict);
  void Read(SwfStream& s, const Dict* dict);
  // The character's current ID, or the ID as read (with warning) when it no longer resolves.
  int32_t IdToWrite(const Dict* dict, const char* warning) const;
  void Write(SwfStream& s, const Dict* dict, const char* warning) const;
  void ExportDependency(Dict* dict, SwfStream& s) const;
};

}  // namespace trevanne
