// Helpers for tests of tag bodies: records read from and written to bytes, and movies in memory,
// loaded from bytes as a file is loaded and written back plain.
#pragma once

#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "core/ErrorManager.h"
#include "model/Flash.h"
#include "swf/SwfCompression.h"
#include "swf/SwfStream.h"
#include "tests/support/SwfBuilder.h"

namespace trevanne::test {

inline void LoadMovie(const ByteVec& bytes, Flash& movie) {
  SwfStream stream;
  stream.WriteBytes(bytes.data(), static_cast<int32_t>(bytes.size()));
  stream.SetPos(1);
  CompressionInfo info;
  const BodyState body = InflateBody(stream, info);
  movie.ImportFrom(stream, body.signatureDone, body.version);
}

inline ByteVec SavedMovie(Flash& movie) {
  SwfStream out;
  movie.ExportTo(out);
  return ByteVec(out.Data(), out.Data() + out.Size());
}

// Loads bytes and saves them again.
inline ByteVec Resaved(const ByteVec& bytes) {
  Flash movie;
  LoadMovie(bytes, movie);
  return SavedMovie(movie);
}

inline ByteVec Written(const std::function<void(SwfStream&)>& write) {
  SwfStream s;
  write(s);
  return ByteVec(s.Data(), s.Data() + s.Size());
}

// Reads a record from bytes and checks that it ended where the bytes end.
inline void ReadFrom(const ByteVec& bytes, const std::function<void(SwfStream&)>& read) {
  SwfStream s;
  s.WriteBytes(bytes.data(), static_cast<int32_t>(bytes.size()));
  s.SetPos(1);
  read(s);
  EXPECT_EQ(s.Pos(), s.Size() + 1) << "the record did not end where its bytes end";
}

// The log holds msg as a warning (msg as the model passes it, before formatting).
inline bool WasWarned(const std::string& msg) {
  const std::string line = ErrorManager::FormatErrorMsg(msg) + ". [Warning]";
  for (const auto& l : Errors().Log()) {
    if (l == line) return true;
  }
  return false;
}

// The log holds msg as a question, answered either way.
inline bool WasAsked(const std::string& msg) {
  const std::string start = ErrorManager::FormatErrorMsg(msg) + ". Do you want to continue?";
  for (const auto& l : Errors().Log()) {
    if (l.rfind(start, 0) == 0) return true;
  }
  return false;
}

}  // namespace trevanne::test
