/*
 * Makes the tag object for a code through its table row and stamps the code into it.
 */
#include "model/TagFactory.h"

#include "model/Frame.h"
#include "model/Tag.h"
#include "model/TagTable.h"

namespace trevanne {

Tag* NewTag(uint32_t code, Frame* frame) {
  const TagRow* row = FindTagRow(code);
  Tag* tag = row ? row->make(frame, static_cast<uint16_t>(code)) : NewObj<oGenericTag>(frame);
  tag->TagID = static_cast<uint16_t>(code);
  return tag;
}

}  // namespace trevanne
