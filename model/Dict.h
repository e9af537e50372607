// A movie's characters (every tag that defines a character ID), its special tags (settings
// and tags that belong to a character) and its header. Each character has an identity
// (VirID) that does not depend on its ID; lookups find the first match in reading order, and
// exports write each tag at most once, dependencies first.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/As.h"
#include "core/ObjList.h"
#include "model/Tag.h"
#include "swf/SwfHeader.h"

namespace trevanne {

class SwfStream;

// Follows an export through the dictionary: what it marks as written, which tags are being
// written, and the record each one wrote. It may also stand in for a character whose export
// it already knows, so that learning what characters depend on never writes the same
// dependencies twice.
class ExportObserver {
 public:
  virtual ~ExportObserver() = default;
  // A character that is not written yet is about to be; true when the observer has taken the
  // export's place (and marked what it would have written).
  virtual bool StandsInFor(Tag* character) = 0;
  virtual void Marked(Tag* tag) = 0;
  virtual void Entering(Tag* tag) = 0;
  // The tag's own record was written to s from position start on (nothing for a disabled tag).
  virtual void Written(Tag* tag, SwfStream& s, int32_t start) = 0;
  virtual void Leaving(Tag* tag) = 0;
};

class Dict : public oBaseObj {
 public:
  OWN_OBJECT_ID(Dict, Dict);
  SwfHeader Header;
  int32_t Depth = 0;
  int32_t MaxRecursion = 50;

  Dict();
  void Clear() override;

  const ObjList& ChrTags() const { return chrTags_; }
  const ObjList& SpeTags() const { return speTags_; }

  void AddChrTag(Tag* tag);
  void AddSpeTag(Tag* tag);
  // Takes a tag out of the dictionary without freeing it; the caller owns it.
  Tag* TakeTag(Tag* tag);

  Tag* GetChrTag(int32_t no) const;
  Tag* GetSpeTag(int32_t no) const;
  Tag* FindByVirID(VirKey virID) const;
  int32_t ChrIDOfVirID(VirKey virID) const;
  VirKey VirIDOfChrID(int32_t chrID) const;
  Tag* FindChrTag(int32_t chrID) const;
  Tag* FindSpeTag(uint16_t code) const;
  // Every special tag of that code, in reading order.
  const std::vector<Tag*>& SpeTagsOfCode(uint16_t code) const { return SpecialsOfCode(code); }
  Tag* FindRelatedSpeTag(uint16_t code, VirKey virID) const;
  // Every special tag of that code related to virID, in reading order.
  const std::vector<Tag*>& RelatedSpeTags(uint16_t code, VirKey virID) const;
  std::string BkgColorHex() const;
  std::string ExportNamesOf(const Tag* tag) const;

  void ResolveRelated();
  // Call after changing a special tag's RelatedVirID by hand.
  void InvalidateRelatedIndex() { relatedIndexValid_ = false; }

  void PrepareExport();
  void ExportVirTagTo(VirKey virID, SwfStream& s);
  // The character with its own dependencies, but not the export names that follow it in
  // ExportVirTagTo; what an ExportAssets tag needs in front of itself.
  void ExportCharacterTo(VirKey virID, SwfStream& s);
  void ExportSpecialTagTo(uint16_t code, SwfStream& s, bool warnIfMissing);
  void ExportAllSpecialTagsTo(uint16_t code, SwfStream& s);
  // One tag of the dictionary with what it needs, unless it is written already.
  void ExportTagTo(Tag* tag, SwfStream& s);
  void ExportRelatedTagTo(uint16_t code, VirKey virID, SwfStream& s);
  void ExportRelatedPreTagTo(uint16_t code, VirKey virID, bool warnIfMissing, SwfStream& s);

  // None for no observer; the observer must outlive its use.
  void SetExportObserver(ExportObserver* observer) { observer_ = observer; }
  ExportObserver* GetExportObserver() const { return observer_; }

 private:
  // A tag list that keeps the dictionary's indexes right when a tag leaves it by another road.
  class TagList : public ObjList {
   public:
    explicit TagList(Dict* dict) : dict_(dict) {}
    void DetachChild(oBaseObj* child) override;

   private:
    Dict* dict_;
  };
  class DepthGuard;

  // Writes the character of virID unless it is written; false when there is none.
  bool WriteCharacter(VirKey virID, SwfStream& s);
  // Marks the tag as written and writes it with what it needs, as the observer sees it.
  void MarkAndWrite(Tag* tag, SwfStream& s);
  void WriteWithRelated(Tag* tag, SwfStream& s);
  void RebuildIndexes();
  void IndexChrTag(Tag* tag);
  void IndexSpeTag(Tag* tag);
  void RebuildRelatedIndex() const;
  const std::vector<Tag*>& SpecialsOfCode(uint16_t code) const;

  TagList chrTags_{this};
  TagList speTags_{this};
  std::unordered_map<VirKey, Tag*> byVirID_;
  std::unordered_map<int32_t, Tag*> firstByChrID_;
  std::unordered_map<uint16_t, std::vector<Tag*>> specialsByCode_;
  // Related special tags by (code, RelatedVirID); rebuilt on demand because RelatedVirID is
  // filled in after registration.
  mutable std::unordered_map<uint64_t, std::vector<Tag*>> related_;
  mutable bool relatedIndexValid_ = false;
  ExportObserver* observer_ = nullptr;
};

}  // namespace trevanne
