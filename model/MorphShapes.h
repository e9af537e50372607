// DefineMorphShape: a shape tween. Start and end shape share their styles, each style holding a
// start and an end value (all colours RGBA); the start and end edges are two shapes without
// styles. The offset to the end edges is recomputed on writing and ignored on reading.
#pragma once

#include <cstdint>
#include <string>

#include "model/Shapes.h"

namespace trevanne {

class MorphLineStyle : public oBaseObj {
 public:
  uint16_t StartWidth = 0, EndWidth = 0;  // twips
  SwfColor StartColor{true}, EndColor{true};

  MorphLineStyle();
  void Clear() override;
  void ImportFrom(SwfStream& s);
  void ExportTo(SwfStream& s) const;
  void Dump(DumpWriter& w, const std::string& name) const;
};

class MorphLineStyleList : public ObjList {
 public:
  MorphLineStyleList();
  MorphLineStyle* GetStyle(int32_t no) const { return GetAs<MorphLineStyle>(no); }
  void ImportFrom(SwfStream& s);
  void ExportTo(SwfStream& s);
  void Dump(DumpWriter& w) const;
};

class MorphGradRec : public oBaseObj {
 public:
  uint8_t StartRatio = 0;
  SwfColor StartColor{true};
  uint8_t EndRatio = 0;
  SwfColor EndColor{true};

  MorphGradRec();
  void Clear() override;
  void ImportFrom(SwfStream& s);
  void ExportTo(SwfStream& s) const;
};

class MorphGradRecList : public ObjList {
 public:
  MorphGradRecList();
  MorphGradRec* GetRec(int32_t no) const { return GetAs<MorphGradRec>(no); }
  void ImportFrom(SwfStream& s);
  void ExportTo(SwfStream& s);
  void Dump(DumpWriter& w) const;
};

class MorphFillStyle : public FillStyleBase {
 public:
  explicit MorphFillStyle(uint8_t type);
};

class MFSSolid : public MorphFillStyle {
 public:
  SwfColor StartColor{true}, EndColor{true};

  explicit MFSSolid(uint8_t type = 0x00);
  void Clear() override;
  FillKind Kind() const override { return FillKind::Solid; }
  void Dump(DumpWriter& w, const std::string& name) const override;

 protected:
  void ImportBodyFrom(SwfStream& s, Dict* dict) override;
  void ExportBodyTo(SwfStream& s) override;
};

class MFSGradient : public MorphFillStyle {
 public:
  SwfMatrix StartMatrix, EndMatrix;
  MorphGradRecList Gradient;

  explicit MFSGradient(uint8_t type = 0x10);
  void Clear() override;
  FillKind Kind() const override { return FillKind::Gradient; }
  void Dump(DumpWriter& w, const std::string& name) const override;

 protected:
  void ImportBodyFrom(SwfStream& s, Dict* dict) override;
  void ExportBodyTo(SwfStream& s) override;
};

class MFSBitmap : public MorphFillStyle {
 public:
  CharRef Bitmap;  // 0xFFFF after a reset
  Dict* BitmapDict = nullptr;
  SwfMatrix StartMatrix, EndMatrix;

  explicit MFSBitmap(uint8_t type = 0x40);
  void Clear() override;
  FillKind Kind() const override { return FillKind::Bitmap; }
  void ExportPreTagsTo(SwfStream& s) override;
  void Dump(DumpWriter& w, const std::string& name) const override;

 protected:
  void ImportBodyFrom(SwfStream& s, Dict* dict) override;
  void ExportBodyTo(SwfStream& s) override;
};

class MorphFillStyleList : public FillStyleArray {
 public:
  MorphFillStyleList();
  MorphFillStyle* GetStyle(int32_t no) const { return GetAs<MorphFillStyle>(no); }

 protected:
  MorphFillStyle* NewStyle(FillKind kind, uint8_t type) const override;
};

class DefineMorphShapeTag : public Tag {
 public:
  SwfRect StartBounds, EndBounds;
  uint32_t ReadOffset = 0;  // the offset to the end edges as read, for the dump
  MorphFillStyleList FillStyles;
  MorphLineStyleList LineStyles;
  ShapeX StartEdges{true}, EndEdges{true};

  DefineMorphShapeTag();
  void Clear() override;
  void ImportBodyFrom(SwfStream& s, int32_t length) override;
  void ExportBodyTo(SwfStream& s) override;
  void ExportPreTagsTo(SwfStream& s) override;
  // The union of the start and the end bounds.
  void GetBounds(SwfRect& rect) override;
  void DumpBody(DumpWriter& w) override;
};

}  // namespace trevanne
