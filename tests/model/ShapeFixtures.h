// What the shape and morph tests share: reading one tag from its body, loading and saving whole
// movies in memory, the tag codes of a written movie, and the dump of a tag's values.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/BaseObj.h"
#include "model/Dict.h"
#include "model/Flash.h"
#include "model/TagFactory.h"
#include "swf/SwfCompression.h"
#include "swf/SwfStream.h"
#include "swf/TagDump.h"
#include "tests/support/FakePlatform.h"
#include "tests/support/SwfBuilder.h"

namespace trevanne::test {

struct TagDeleter {
  void operator()(Tag* tag) const { FreeObj(tag, nullptr); }
};
using TagPtr = std::unique_ptr<Tag, TagDeleter>;

inline void Put(SwfStream& s, const ByteVec& bytes) {
  s.WriteBytes(bytes.data(), static_cast<int32_t>(bytes.size()));
  s.SetPos(1);
}

inline ByteVec Contents(const SwfStream& s) {
  return {s.Data(), s.Data() + s.Size()};
}

// A tag read from its record the way a frame reads it.
inline TagPtr ReadTag(Dict& dict, uint16_t code, const ByteVec& body) {
  SwfStream s;
  Put(s, TagRecord(code, body));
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

inline void LoadMovie(Flash& movie, const ByteVec& file) {
  SwfStream s;
  Put(s, file);
  CompressionInfo info;
  const BodyState body = InflateBody(s, info);
  movie.ImportFrom(s, body.signatureDone, body.version);
}

inline ByteVec SaveMovie(Flash& movie) {
  SwfStream out;
  movie.ExportTo(out);
  return Contents(out);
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
