// Buttons: the two button characters with their state records, and the two special tags that
// attach sounds and a colour transform to a button afterwards. Records refer to the characters
// of the button's states through CharRef; the action script of DefineButton and the condition
// list of DefineButton2 are kept as the bytes read until the action model reads them.
#pragma once

#include <cstdint>
#include <vector>

#include "actions/ActScript.h"
#include "actions/ButtonConditions.h"
#include "core/ObjList.h"
#include "model/SoundTags.h"
#include "model/Tag.h"
#include "swf/SwfRecords.h"

namespace trevanne {

class Dict;

// One state record of a DefineButton; ButRec2 adds the colour transform of DefineButton2.
class ButRec : public oBaseObj {
 public:
  uint8_t Flags = 0;  // the state bits and the bits above them, written back as read
  CharRef Character;
  uint16_t Depth = 0;
  SwfMatrix Matrix;
  Dict* RecDict = nullptr;

  ButRec();
  void Clear() override;
  virtual void ImportFrom(SwfStream& s);
  virtual void ExportTo(SwfStream& s);
  void ExportPreTagsTo(SwfStream& s) const;
  // The character's bounds transformed by the matrix; the empty bounds when it is unknown.
  void GetBounds(SwfRect& rect) const;
  // Writes the record's character (once) and then a PlaceObject2 tag that shows it.
  void ExportAsPo2Tag(SwfStream& s);
  void DumpTo(DumpWriter& w) const;
  // The colour transform of a ButRec2; none for a ButRec.
  virtual const CXForm* ColorTransformOf() const { return nullptr; }

 protected:
  virtual const char* Po2Warning() const { return "ButRec.ExportAsPo2Tag:recovering ButtonID"; }
};

class ButRec2 : public ButRec {
 public:
  CXForm ColorTransform{true};

  ButRec2();
  void Clear() override;
  void ImportFrom(SwfStream& s) override;
  void ExportTo(SwfStream& s) override;
  const CXForm* ColorTransformOf() const override { return &ColorTransform; }

 protected:
  const char* Po2Warning() const override { return "ButRec2.ExportAsPo2Tag:recovering ButtonID"; }
};

// The records of one button, ended by a zero byte in the file.
class ButRecList : public ObjList {
 public:
  explicit ButRecList(bool version2 = false);
  ButRec* GetRec(int32_t no) const { return GetAs<ButRec>(no); }
  void ImportFrom(SwfStream& s, Dict* dict);
  void ExportTo(SwfStream& s);
  void ExportPreTagsTo(SwfStream& s) const;
  void GetBounds(SwfRect& rect) const;
  void DumpTo(DumpWriter& w) const;

 private:
  bool version2_;
};

class ButRec2List : public ButRecList {
 public:
  ButRec2List() : ButRecList(true) {}
  ButRec2* GetRec(int32_t no) const { return GetAs<ButRec2>(no); }
};

// What the two button characters share: records, dependencies, related tags, bounds.
class ButtonTag : public Tag {
 public:
  void Clear() override;
  void ExportPreTagsTo(SwfStream& s) override;
  void ExportPostTagsTo(SwfStream& s) override;
  // The union of the records' bounds, measured once: buttons that show buttons would
  // otherwise measure a button once for every path that leads to it.
  void GetBounds(SwfRect& rect) override;
  virtual const ButRecList& Records() const = 0;
  // The button runs actions: a script with at least one action, or at least one condition.
  virtual bool HasActions() const = 0;

 private:
  SwfRect bounds_;
  bool boundsValid_ = false;
};

class DefineButtonTag : public ButtonTag {
 public:
  ButRecList Recs;
  tActScript Script;  // what the button does on release

  DefineButtonTag();
  void Clear() override;
  void ImportBodyFrom(SwfStream& s, int32_t length) override;
  void ExportBodyTo(SwfStream& s) override;
  void DumpBody(DumpWriter& w) override;
  const ButRecList& Records() const override { return Recs; }
  bool HasActions() const override;
};

class DefineButton2Tag : public ButtonTag {
 public:
  uint8_t MenuFlags = 0;  // written back as read
  ButRec2List Recs;
  ASWCList Conditions;            // a script for each condition the button reacts to
  uint16_t ActionOffsetRead = 0;  // for the dump with widths only; writing recomputes it

  DefineButton2Tag();
  void Clear() override;
  void ImportBodyFrom(SwfStream& s, int32_t length) override;
  void ExportBodyTo(SwfStream& s) override;
  void DumpBody(DumpWriter& w) override;
  const ButRecList& Records() const override { return Recs; }
  bool HasActions() const override { return Conditions.Count() > 0; }
};

class DefineButtonSoundTag : public Tag {
 public:
  struct Slot {
    bool Present = false;
    CharRef Sound;
    SoundInfoRec Info;
  };

  CharRef Button;
  // In file order: over-up to idle, idle to over-up, over-up to over-down, over-down to
  // over-up.
  Slot Slots[4];

  DefineButtonSoundTag();
  void Clear() override;
  void ImportBodyFrom(SwfStream& s, int32_t length) override;
  void ExportBodyTo(SwfStream& s) override;
  void ExportPreTagsTo(SwfStream& s) override;
  void DumpBody(DumpWriter& w) override;
  int32_t ReferencedChrID() const override;
};

class DefineButtonCXFormTag : public Tag {
 public:
  CharRef Button;
  CXForm ColorTransform{false};

  DefineButtonCXFormTag();
  void Clear() override;
  void ImportBodyFrom(SwfStream& s, int32_t length) override;
  void ExportBodyTo(SwfStream& s) override;
  void DumpBody(DumpWriter& w) override;
  int32_t ReferencedChrID() const override;
};

}  // namespace trevanne
