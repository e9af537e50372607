// What the shape and morph tests share: reading one tag from its body, the dump of a tag's values
// and a check that a test frees what it made.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <type_traits>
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

template <class List>
std::string DumpOf(const List& list) {
  DumpWriter w(6);
  list.Dump(w);
  return w.Result();
}

// A list of styles stated by its bytes and its dump; reading it asks the question, if any.
struct StyleContext {
  bool withAlpha = false;
  const char* question = nullptr;
};
template <class List>
using StyleVectors = VectorCodec<List, std::string, StyleContext>;

// The codec of such lists: made with their alpha flag when they take one, read by read.
template <class List>
StyleVectors<List> StyleCodec(FakePlatform& platform,
                              const std::function<void(List&, SwfStream&)>& read) {
  return {
      .make =
          [](const auto& row) {
            if constexpr (std::is_constructible_v<List, bool>) {
              return std::make_shared<List>(row.context.withAlpha);
            } else {
              return std::make_shared<List>();
            }
          },
      .write = [](List& list, SwfStream& s, const auto&) { list.ExportTo(s); },
      .read =
          [&platform, read](List& list, SwfStream& s, const auto& row) {
            Errors().ResetErrors();
            platform.questions.clear();
            read(list, s);
            const char* question = row.context.question;
            EXPECT_EQ(platform.questions,
                      question ? std::vector<std::string>{question} : std::vector<std::string>{});
          },
      .values = [](List& list) { return DumpOf(list); },
  };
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
