// The styles of the vector shapes: line styles, gradients and fill styles with their arrays,
// and the helpers that the morph shapes' styles share with them. A with-alpha flag, fixed when
// an object is made, makes every colour below it RGBA.
#pragma once

#include <cstdint>
#include <string>

#include "core/ErrorManager.h"
#include "core/ObjList.h"
#include "model/Tag.h"
#include "swf/SwfRecords.h"
#include "swf/SwfStream.h"

namespace trevanne {

class Dict;
class DumpWriter;

// ---- helpers shared with the morph shapes ----

// Style arrays that hold more than this are cut on writing (after a question).
inline constexpr int32_t kMaxStyles = 32767;
// Gradients hold at most this many records (their count is one byte).
inline constexpr int32_t kMaxGradRecs = 255;

// One byte; 0xFF is followed by the real count as a u16 (honoured in every shape version).
uint16_t ReadStyleCount(SwfStream& s);
// Asks question and cuts the list when it is over kMaxStyles, then writes the count: 255 or
// more as 0xFF and a u16.
void WriteStyleCount(SwfStream& s, ObjList& list, const char* question);
// Asks question and cuts the list when it is over kMaxGradRecs, then writes the count byte.
void WriteGradCount(SwfStream& s, ObjList& list, const char* question);

enum class FillKind { Solid, Gradient, Bitmap };
// The fill class of a type byte: by the whole byte, else (after the question) by its high
// nibble, else the critical error.
FillKind ChooseFillKind(uint8_t type, const char* unknownQuestion, const char* totallyUnknown);
// The dump's name of a fill type, with the type byte when it is not the kind's usual one.
std::string FillTypeName(FillKind kind, uint8_t type);
// A colour as the dump shows it inside a line: #RRGGBB, or #RRGGBBAA with alpha.
std::string ColorText(const SwfColor& color);

// Reads one list item into item (made unowned): on success it joins list; on a reading error
// the item is freed and the user asked whether to go on without it. False when the data ran
// out with it: the items after it cannot be read either and are not tried.
template <class T, class Read>
bool ReadListItem(SwfStream& s, ObjList& list, T* item, const char* question, Read read) {
  try {
    read(*item);
  } catch (const MyException&) {
    FreeObj(item, nullptr);
    AskContinue(question);
    return !s.AtEnd();
  } catch (...) {
    FreeObj(item, nullptr);
    throw;
  }
  list.AddObj(item);
  return true;
}

// ---- line styles, gradients ----

class LineStyleX : public oBaseObj {
 public:
  uint16_t Width = 1;  // twips
  SwfColor Color;

  explicit LineStyleX(bool withAlpha);
  void Clear() override;
  void ImportFrom(SwfStream& s);
  void ExportTo(SwfStream& s) const;
  void Dump(DumpWriter& w, const std::string& name) const;
};

class LineStyleXList : public ObjList {
 public:
  bool WithAlpha;

  explicit LineStyleXList(bool withAlpha);
  LineStyleX* GetStyle(int32_t no) const { return GetAs<LineStyleX>(no); }
  LineStyleX* AddStyle(uint16_t width, const SwfColor& color);
  void ImportFrom(SwfStream& s);
  void ExportTo(SwfStream& s);
  void Dump(DumpWriter& w) const;
};

class GradRecX : public oBaseObj {
 public:
  uint8_t Ratio = 0;
  SwfColor Color;

  explicit GradRecX(bool withAlpha);
  void Clear() override;
  void ImportFrom(SwfStream& s);
  void ExportTo(SwfStream& s) const;
};

class GradRecXList : public ObjList {
 public:
  bool WithAlpha;

  explicit GradRecXList(bool withAlpha);
  GradRecX* GetRec(int32_t no) const { return GetAs<GradRecX>(no); }
  GradRecX* AddRec(uint8_t ratio, const SwfColor& color);
  void ImportFrom(SwfStream& s);
  void ExportTo(SwfStream& s);
  void Dump(DumpWriter& w) const;
};

// ---- fill styles ----

// What the fill styles of plain and morph shapes share: a type byte, read and written before
// the body that the kind of fill defines.
class FillStyleBase : public oBaseObj {
 public:
  uint8_t Type;  // as read; written back unchanged

  explicit FillStyleBase(uint8_t type) : Type(type) {}
  FillStyleBase(const FillStyleBase&) = delete;
  FillStyleBase& operator=(const FillStyleBase&) = delete;

  // Reads the type byte and the body; the dictionary resolves bitmap fills.
  void ImportFrom(SwfStream& s, Dict* dict);
  void ExportTo(SwfStream& s);
  virtual FillKind Kind() const = 0;
  virtual void ExportPreTagsTo(SwfStream&) {}
  virtual void Dump(DumpWriter& w, const std::string& name) const = 0;

 protected:
  virtual void ImportBodyFrom(SwfStream& s, Dict* dict) = 0;
  virtual void ExportBodyTo(SwfStream& s) = 0;
};

class FillStyle : public FillStyleBase {
 public:
  bool WithAlpha;

  FillStyle(bool withAlpha, uint8_t type);
};

class FSSolid : public FillStyle {
 public:
  SwfColor Color;

  explicit FSSolid(bool withAlpha, uint8_t type = 0x00);
  void Clear() override;
  FillKind Kind() const override { return FillKind::Solid; }
  void Dump(DumpWriter& w, const std::string& name) const override;

 protected:
  void ImportBodyFrom(SwfStream& s, Dict* dict) override;
  void ExportBodyTo(SwfStream& s) override;
};

class FSGradient : public FillStyle {
 public:
  SwfMatrix Matrix;
  GradRecXList Gradient;

  explicit FSGradient(bool withAlpha, uint8_t type = 0x10);
  void Clear() override;
  FillKind Kind() const override { return FillKind::Gradient; }
  void Dump(DumpWriter& w, const std::string& name) const override;

 protected:
  void ImportBodyFrom(SwfStream& s, Dict* dict) override;
  void ExportBodyTo(SwfStream& s) override;
};

class FSBitmap : public FillStyle {
 public:
  CharRef Bitmap;  // 0xFFFF after a reset
  Dict* BitmapDict = nullptr;
  SwfMatrix Matrix;

  explicit FSBitmap(bool withAlpha, uint8_t type = 0x40);
  void Clear() override;
  FillKind Kind() const override { return FillKind::Bitmap; }
  void ExportPreTagsTo(SwfStream& s) override;
  void Dump(DumpWriter& w, const std::string& name) const override;

 protected:
  void ImportBodyFrom(SwfStream& s, Dict* dict) override;
  void ExportBodyTo(SwfStream& s) override;
};

// What the fill style arrays of plain and morph shapes share: the count, each style's class
// chosen by its type byte, the styles' dependencies and the dump.
class FillStyleArray : public ObjList {
 public:
  // The questions and errors of an array, which name its class.
  struct Texts {
    const char* UnknownType;
    const char* TotallyUnknownType;
    const char* ImportError;
    const char* TooMany;
  };

  FillStyleBase* GetStyle(int32_t no) const { return GetAs<FillStyleBase>(no); }
  void ImportFrom(SwfStream& s, Dict* dict);
  void ExportTo(SwfStream& s);
  void ExportPreTagsTo(SwfStream& s);
  void Dump(DumpWriter& w) const;

 protected:
  explicit FillStyleArray(const Texts& texts) : texts_(&texts) {}
  // A style of the kind, holding the type byte.
  virtual FillStyleBase* NewStyle(FillKind kind, uint8_t type) const = 0;

 private:
  const Texts* texts_;
};

class FillStyleXList : public FillStyleArray {
 public:
  bool WithAlpha;

  explicit FillStyleXList(bool withAlpha);
  FillStyle* GetStyle(int32_t no) const { return GetAs<FillStyle>(no); }

 protected:
  FillStyle* NewStyle(FillKind kind, uint8_t type) const override;
};

}  // namespace trevanne
