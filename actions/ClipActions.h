// The clip event handlers of a PlaceObject2 tag: the CLIPACTIONS record. Event flags are 32
// bits in movies of version 6 and later (Wide), 16 bits before. The list stays inside the
// bytes it is given: a list that ends early (real files end with a short end flag) ends there.
#pragma once

#include <cstdint>

#include "actions/ActScript.h"
#include "core/ObjList.h"

namespace trevanne {

class SwfStream;

class ClipAction : public oBaseObj {
 public:
  static constexpr uint32_t KeyPressEvent = 1u << 17;

  bool Wide = false;  // copied from the list
  uint32_t EventFlags = 0;
  tActScript Script;
  uint16_t KeyCode = 0;  // the key of a key-press handler

  ClipAction();
  void Clear() override;
  void ImportFrom(SwfStream& s);
  void ExportTo(SwfStream& s);
};

class ClipActionList : public ObjList {
 public:
  bool Wide = false;  // set by the owner before import: the movie's version is above 5
  uint16_t Reserved = 0;

  ClipActionList();
  void Clear() override;

  ClipAction* GetClipAction(int32_t no) const { return GetAs<ClipAction>(no); }
  void ImportFrom(SwfStream& s, int32_t length);
  // The all-events word is always written as the OR of the handlers' flags.
  void ExportTo(SwfStream& s);
  uint32_t CombinedFlags() const;

 private:
  int32_t FlagBytes() const { return Wide ? 4 : 2; }
  uint32_t ReadFlags(SwfStream& s) const;
  void WriteFlags(SwfStream& s, uint32_t flags) const;
  // Bytes the next handler takes from the position, when the list's bytes hold it whole.
  int32_t NextHandlerSize(SwfStream& s, int32_t end) const;
};

}  // namespace trevanne
