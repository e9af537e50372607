// Shared-library tags. The frame reader splits a tag with several assets into one tag per
// asset, so each of these describes exactly one asset once a movie is loaded.
#pragma once

#include <string>

#include "model/Tag.h"

namespace trevanne {

// Imports one asset of another movie as a character of this one (the tag's ChrID).
class ImportAssetsTag : public Tag {
 public:
  std::string URL;
  uint16_t AssetCount = 0;  // as read
  std::string AssetName;

  void Clear() override;
  void ImportBodyFrom(SwfStream& s, int32_t length) override;
  void ExportBodyTo(SwfStream& s) override;
  void GetBounds(SwfRect& rect) override;
  void DumpBody(DumpWriter& w) override;
};

// Exports one character under a name; a special tag related to that character.
class ExportAssetsTag : public Tag {
 public:
  uint16_t AssetCount = 0;  // as read
  CharRef Asset;
  std::string AssetName;

  void Clear() override;
  void ImportBodyFrom(SwfStream& s, int32_t length) override;
  void ExportBodyTo(SwfStream& s) override;
  void ExportPreTagsTo(SwfStream& s) override;
  void DumpBody(DumpWriter& w) override;
  int32_t ReferencedChrID() const override;
  // The same character (as read and as resolved) under the same name.
  bool SameExportAs(const ExportAssetsTag& other) const;
};

}  // namespace trevanne
