// The one list of object type codes (`oBaseObj::ObjectID`), for every layer: a code names the
// class whose constructor sets it. Codes are part of the registry's contract (FreeObj refuses
// an object whose code lies above MaxRegistered), so a new class takes a free code here and
// keeps it; the checks below fail the build on a code used twice or beyond the maximum.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>

// X(name, code), by code: the lists and streams of core and swf, the records of swf, the
// tags, frames, scripts and movie of model and actions, the records of the tag bodies and
// scripts, then the display list, the script entries and the view entries.
#define TREVANNE_OBJECT_IDS(X) \
  X(ObjList, 1)                \
  X(LongList, 2)               \
  X(WordList, 3)               \
  X(Long2List, 5)              \
  X(Long4List, 6)              \
  X(PtrList, 7)                \
  X(BitStream, 8)              \
  X(SwfStream, 9)              \
  X(Tag, 10)                   \
  X(Frame, 11)                 \
  X(FrameList, 12)             \
  X(Act, 13)                   \
  X(ActScript, 14)             \
  X(SwfColor, 15)              \
  X(CXForm, 16)                \
  X(SwfRect, 17)               \
  X(SwfMatrix, 18)             \
  X(Dict, 19)                  \
  X(SwfHeader, 20)             \
  X(Flash, 21)                 \
  X(SoundEnvRec, 22)           \
  X(SoundEnvList, 23)          \
  X(SoundInfoRec, 24)          \
  X(ClipAction, 25)            \
  X(ClipActionList, 26)        \
  X(ASWC, 27)                  \
  X(ASWCList, 28)              \
  X(ButRec, 29)                \
  X(ButRec2, 30)               \
  X(ButRecList, 31)            \
  X(ButRec2List, 32)           \
  X(MorphLineStyle, 33)        \
  X(MorphLineStyleList, 34)    \
  X(MorphGradRec, 35)          \
  X(MorphGradRecList, 36)      \
  X(MorphFillStyle, 37)        \
  X(MorphFillStyleList, 38)    \
  X(LineStyleX, 39)            \
  X(LineStyleXList, 40)        \
  X(FillStyle, 41)             \
  X(FillStyleXList, 42)        \
  X(GradRecX, 43)              \
  X(GradRecXList, 44)          \
  X(CurvedEdgeRec, 45)         \
  X(StraightEdgeRec, 46)       \
  X(StyleChangeRec, 47)        \
  X(ShapeX, 48)                \
  X(ShapeWithStyle, 49)        \
  X(TextRec0, 50)              \
  X(TextRec1X, 51)             \
  X(TextRecXList, 52)          \
  X(PushData, 55)              \
  X(Layer, 56)                 \
  X(LayerList, 57)             \
  X(InstanceNameEntry, 60)     \
  X(FrameLabelEntry, 61)       \
  X(ScriptEntry, 62)           \
  X(LibraryEntry, 63)          \
  X(SpecialTagEntry, 64)       \
  X(FrameEntry, 65)            \
  X(LayerEntry, 66)

namespace trevanne::ObjID {

#define TREVANNE_OBJECT_ID_CONSTANT(name, code) inline constexpr uint8_t name = code;
TREVANNE_OBJECT_IDS(TREVANNE_OBJECT_ID_CONSTANT)
#undef TREVANNE_OBJECT_ID_CONSTANT

inline constexpr uint8_t MaxRegistered = 67;

namespace detail {
#define TREVANNE_OBJECT_ID_CODE(name, code) code,
inline constexpr uint8_t kAllCodes[] = {TREVANNE_OBJECT_IDS(TREVANNE_OBJECT_ID_CODE)};
#undef TREVANNE_OBJECT_ID_CODE

constexpr bool CodesRisingWithinMaximum() {
  for (size_t i = 0; i < std::size(kAllCodes); ++i) {
    if (kAllCodes[i] == 0 || kAllCodes[i] > MaxRegistered) return false;
    if (i > 0 && kAllCodes[i] <= kAllCodes[i - 1]) return false;
  }
  return true;
}
}  // namespace detail

// Rising codes are distinct codes.
static_assert(detail::CodesRisingWithinMaximum(),
              "object IDs must be listed by rising code, each in 1..MaxRegistered");

}  // namespace trevanne::ObjID
