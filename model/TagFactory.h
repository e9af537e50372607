// The tag factory: a new tag of the object type that the tag table gives for its code.
#pragma once

#include <cstdint>

namespace trevanne {

class Frame;
class Tag;

// A new tag for code, owned by frame (which may be none); codes the system does not parse
// get a generic tag that keeps the body as raw bytes.
Tag* NewTag(uint32_t code, Frame* frame);

}  // namespace trevanne
