// Test vectors of records: a table of rows, each the values of one record and the bytes they
// encode to, and one loop that checks every row both ways: values to bytes, bytes back to the
// same values, and those values to the same bytes again. Also the stream helpers that record
// tests share: bytes put into a stream, and what a stream holds.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/BaseObj.h"
#include "swf/SwfStream.h"
#include "tests/support/SwfBuilder.h"

namespace trevanne::test {

// A stream holding bytes, at their start.
inline SwfStream StreamOf(const ByteVec& bytes) {
  SwfStream s;
  s.WriteBytes(bytes.data(), static_cast<int32_t>(bytes.size()));
  s.SetPos(1);
  return s;
}

inline ByteVec BytesOf(const SwfStream& s) {
  return {s.Data(), s.Data() + s.Size()};
}

inline ByteVec Written(const std::function<void(SwfStream&)>& write) {
  SwfStream s;
  write(s);
  return BytesOf(s);
}

// How a record ends: byte records after their last byte, bit records anywhere in it.
enum class RecordEnd { AfterLastByte, InLastByte };

// Reads a record from bytes and checks that it ended where the bytes end.
inline void ReadFrom(const ByteVec& bytes, const std::function<void(SwfStream&)>& read,
                     RecordEnd end = RecordEnd::AfterLastByte) {
  SwfStream s = StreamOf(bytes);
  read(s);
  const bool inLastByte = end == RecordEnd::InLastByte && !s.Aligned();
  EXPECT_EQ(s.Pos(), s.Size() + (inLastByte ? 0 : 1))
      << "the record did not end where its bytes end";
}

// Records in the tables are held by shared pointers, so that records made with NewObj are freed
// with FreeObj and plain ones by their destructor.
template <class R>
using Held = std::shared_ptr<R>;

template <class R>
Held<R> Owned(R* obj) {
  return Held<R>(obj, [](R* p) { FreeObj(p, nullptr); });
}

// Sets the fields of a record known by its base class: SetAs<GotoFrameAct>([](auto& a) {...}).
template <class T, class Set>
auto SetAs(Set set) {
  return [set](auto& record) { set(static_cast<T&>(record)); };
}

// For rows whose values are those of a record just made.
inline constexpr auto kAsMade = [](auto&) {};

struct NoContext {};

// One row: a record's values and its bytes. A row without set states its record by the bytes
// alone and is checked from bytes to values and back; values, where given, are what reading must
// give. The context is what the record must know before it is read or written (a flag, the
// movie's version, the running bit widths).
template <class R, class Values, class Context = NoContext>
struct VectorRow {
  std::string name;
  ByteVec bytes;
  std::function<void(R&)> set{};
  // Braced: `= {}` here stops GCC with an internal error once Values holds a vector.
  std::optional<Values> values{};
  Context context{};
};

// How the records of one table are made, written, read and compared.
template <class R, class Values, class Context = NoContext>
struct VectorCodec {
  using Row = VectorRow<R, Values, Context>;
  // A blank record for the row, to set or to read into.
  std::function<Held<R>(const Row&)> make;
  std::function<void(R&, SwfStream&, const Row&)> write;
  std::function<void(R&, SwfStream&, const Row&)> read;
  // The values that both directions compare, in a form that gtest prints.
  std::function<Values(R&)> values;
  // The bytes that reading gets, when they are more than the row's (a tag's header).
  std::function<ByteVec(const Row&)> framed = {};
  RecordEnd end = RecordEnd::AfterLastByte;
};

template <class R, class Values, class Context>
void CheckBothDirections(const VectorCodec<R, Values, Context>& codec,
                         const std::vector<VectorRow<R, Values, Context>>& rows) {
  const auto written = [&](R& record, const VectorRow<R, Values, Context>& row) {
    return Written([&](SwfStream& s) { codec.write(record, s, row); });
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    Held<R> made;
    if (row.set) {
      made = codec.make(row);
      row.set(*made);
      EXPECT_EQ(written(*made, row), row.bytes) << "values to bytes";
      if (row.values) {
        EXPECT_EQ(codec.values(*made), *row.values) << "the values as made";
      }
    }
    Held<R> read = codec.make(row);
    ReadFrom(
        codec.framed ? codec.framed(row) : row.bytes,
        [&](SwfStream& s) { codec.read(*read, s, row); }, codec.end);
    if (row.values) {
      EXPECT_EQ(codec.values(*read), *row.values) << "bytes to values";
    } else if (made) {
      EXPECT_EQ(codec.values(*read), codec.values(*made)) << "bytes to values";
    }
    EXPECT_EQ(written(*read, row), row.bytes) << "values to bytes again";
  }
}

}  // namespace trevanne::test
