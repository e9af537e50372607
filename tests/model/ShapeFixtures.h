// What the shape and morph tests share: reading one tag from its body, the dump of a tag's values
// and a check that a test frees what it made.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/BaseObj.h"
#include "model/Dict.h"
#include "model/TagFactory.h"
#include "swf/TagDump.h"
#include "tests/support/FakePlatform.h"
#include "tests/support/MovieBytes.h"
#include "tests/support/TestVectors.h"

namespace trevanne::test {

struct TagDeleter {
  void operator()(Tag* tag) const { FreeObj(tag, nullptr); }
};
using TagPtr = std::unique_ptr<Tag, TagDeleter>;

// A tag read from its record the way a frame reads it.
inline TagPtr ReadTag(Dict& dict, uint16_t code, const ByteVec& body) {
  SwfStream s = StreamOf(TagRecord(code, body));
  TagPtr tag(NewTag(code, nullptr));
  tag->ImportFrom(s, &dict);
  return tag;
}

template <class T>
T& As(const TagPtr& tag) {
  return *static_cast<T*>(tag.get());
}

inline std::string DumpOf(Tag& tag, bool showWidths = false) {
  DumpWriter w(6, showWidths);
  tag.DumpBody(w);
  return w.Result();
}

// Checks at its end that the test freed every object it made.
class CountingTest : public ModelTest {
 protected:
  ~CountingTest() override {
    EXPECT_EQ(oBaseObj::NumBaseObjs, objectsAtStart_) << "objects leaked";
  }

 private:
  int64_t objectsAtStart_ = oBaseObj::NumBaseObjs;
};

}  // namespace trevanne::test
