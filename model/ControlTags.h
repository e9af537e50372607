// The small tags that hold only a colour or a label. Protect and EnableDebugger keep their
// bodies as raw bytes (generic tags).
#pragma once

#include <string>

#include "model/Tag.h"
#include "swf/SwfRecords.h"

namespace trevanne {

class SetBkgColorTag : public Tag {
 public:
  SwfColor Color{false};

  SetBkgColorTag();
  void Clear() override;
  void ImportBodyFrom(SwfStream& s, int32_t length) override;
  void ExportBodyTo(SwfStream& s) override;
  void DumpBody(DumpWriter& w) override;
};

class FrameLabelTag : public Tag {
 public:
  std::string Name;
  bool HasAnchorByte = false;  // the body has a byte after the name; written back only then
  uint8_t AnchorFlag = 0;

  void Clear() override;
  void ImportBodyFrom(SwfStream& s, int32_t length) override;
  void ExportBodyTo(SwfStream& s) override;
  void DumpBody(DumpWriter& w) override;
  bool IsNamedAnchor() const { return HasAnchorByte && AnchorFlag == 1; }
};

}  // namespace trevanne
