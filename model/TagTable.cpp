/*
 * Expands the tag table macro into a constant array that pairs each code with the function making
 * its object. Makers share one signature, and types whose constructors need more than the frame
 * have makers of their own. Because row i holds code i, which is checked at compile time, a lookup
 * is just a bounds check and an index.
 */
#include "model/TagTable.h"

#include <iterator>

#include "model/ActionTags.h"
#include "model/AssetTags.h"
#include "model/BitmapTags.h"
#include "model/ButtonTags.h"
#include "model/ControlTags.h"
#include "model/DisplayTags.h"
#include "model/FontTags.h"
#include "model/Frame.h"
#include "model/MorphShapes.h"
#include "model/Shapes.h"
#include "model/SoundTags.h"
#include "model/SpriteTags.h"
#include "model/Tag.h"
#include "model/TextTags.h"
#include "model/VideoTags.h"

namespace trevanne {
namespace {

template <class T>
Tag* New(Frame* frame, uint16_t) {
  return NewObj<T>(frame);
}

Tag* Generic(Frame* frame, uint16_t) {
  return NewObj<oGenericTag>(frame);
}

// The three shape codes share one type, which reads the code's own records.
Tag* NewShape(Frame* frame, uint16_t code) {
  return NewObj<DefineShapeTag>(frame, code);
}

Tag* NewText(Frame* frame, uint16_t) {
  return NewObj<DefineTextTag>(frame, false);
}

// Differs from NewText only in the flag, which tells the type which of the two text codes it
// serves.
Tag* NewText2(Frame* frame, uint16_t) {
  return NewObj<DefineTextTag>(frame, true);
}

#define TREVANNE_TAG_ROW(code, Constant, name, category, make) \
  {code, name, TagCategory::category, &make},
constexpr TagRow kTagRows[] = {TREVANNE_TAG_TABLE(TREVANNE_TAG_ROW)};
#undef TREVANNE_TAG_ROW

// A row left out or misplaced would give later codes the wrong type, so the build stops instead.
constexpr bool RowIHoldsCodeI() {
  for (size_t i = 0; i < std::size(kTagRows); ++i) {
    if (kTagRows[i].code != i) return false;
  }
  return true;
}
static_assert(RowIHoldsCodeI(), "row i of the tag table holds code i");
static_assert(std::size(kTagRows) == 65, "the tag table holds the codes 0 to 64");

}  // namespace

const TagRow* FindTagRow(uint32_t code) {
  return code < std::size(kTagRows) ? &kTagRows[code] : nullptr;
}

}  // namespace trevanne
