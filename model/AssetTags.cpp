#include "model/AssetTags.h"

#include "core/ErrorManager.h"
#include "model/Dict.h"
#include "model/ExportSwitches.h"
#include "swf/SwfRecords.h"
#include "swf/SwfStream.h"
#include "swf/TagDump.h"

namespace trevanne {

// ---- ImportAssets ----

void ImportAssetsTag::Clear() {
  Tag::Clear();
  URL.clear();
  AssetCount = 0;
  AssetName.clear();
}

void ImportAssetsTag::ImportBodyFrom(SwfStream& s, int32_t length) {
  const int32_t end = s.Pos() + length;
  URL = s.ReadString();
  AssetCount = s.ReadWord();
  if (AssetCount != 1) Warning("ImportAssetsTag.ImportBodyFrom:AssetCount<>1");
  if (AssetCount == 0) return;
  ChrID = s.ReadWord();
  AssetName = s.ReadString();
  // Further assets are dropped (the frame reader splits such tags before they get here).
  for (int i = 1; i < AssetCount && s.Pos() < end; ++i) {
    s.ReadWord();
    s.ReadString();
  }
}

void ImportAssetsTag::ExportBodyTo(SwfStream& s) {
  const bool redirected = Switches().ImportRedirection;
  s.WriteString(redirected ? Switches().RedirectedImportPath : URL);
  s.WriteWord(AssetCount >= 1 ? 1 : 0);
  if (AssetCount == 0) return;
  s.WriteWord(static_cast<uint16_t>(ChrID));
  s.WriteString(redirected ? "zek_dummy" : AssetName);
}

void ImportAssetsTag::GetBounds(SwfRect& rect) {
  rect.Xmin = rect.Ymin = -1000;
  rect.Xmax = rect.Ymax = 1000;
}

void ImportAssetsTag::DumpBody(DumpWriter& w) {
  w.Text("url", URL);
  w.Field("asset count", AssetCount);
  if (AssetCount != 0) w.Text("name", AssetName);
}

// ---- ExportAssets ----

void ExportAssetsTag::Clear() {
  Tag::Clear();
  AssetCount = 0;
  Asset.Reset();
  AssetName.clear();
}

void ExportAssetsTag::ImportBodyFrom(SwfStream& s, int32_t length) {
  const int32_t end = s.Pos() + length;
  AssetCount = s.ReadWord();
  if (AssetCount != 1) Warning("ExportAssetsTag.ImportBodyFrom:AssetCount<>1");
  if (AssetCount == 0) return;
  Asset.Read(s, TagDict);
  RelatedVirID = Asset.Vir;
  AssetName = s.ReadString();
  for (int i = 1; i < AssetCount && s.Pos() < end; ++i) {
    s.ReadWord();
    s.ReadString();
  }
}

void ExportAssetsTag::ExportBodyTo(SwfStream& s) {
  s.WriteWord(AssetCount >= 1 ? 1 : 0);
  if (AssetCount == 0) return;
  // The related character is the one exported, also when it was resolved after reading.
  CharRef current = Asset;
  if (RelatedVirID != 0) current.Vir = RelatedVirID;
  current.Write(s, TagDict, "ExportAssetsTag.ExportBodyTo:recovering ChrID");
  s.WriteString(AssetName);
}

void ExportAssetsTag::ExportPreTagsTo(SwfStream& s) {
  // Only the character: its other export names are written where they stand among the
  // ExportAssets tags, so that a saved movie keeps their order and saves again alike.
  if (TagDict) TagDict->ExportCharacterTo(RelatedVirID, s);
}

void ExportAssetsTag::DumpBody(DumpWriter& w) {
  w.Field("asset count", AssetCount);
  if (AssetCount == 0) return;
  w.Field("character", Asset.IdAsRead);
  w.Text("name", AssetName);
}

int32_t ExportAssetsTag::ReferencedChrID() const {
  return AssetCount == 0 || Asset.IdAsRead == 0xFFFF ? -1 : Asset.IdAsRead;
}

bool ExportAssetsTag::SameExportAs(const ExportAssetsTag& other) const {
  return Asset.IdAsRead == other.Asset.IdAsRead && RelatedVirID == other.RelatedVirID &&
         AssetName == other.AssetName;
}

}  // namespace trevanne
