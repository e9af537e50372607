// Loads movies from bytes and saves them to bytes, as Flash.LoadFromFile and Flash.SaveToFile
// do around the file itself, so that model tests need no files.
#pragma once

#include "model/Flash.h"
#include "swf/SwfCompression.h"
#include "swf/SwfStream.h"
#include "tests/support/SwfBuilder.h"

namespace trevanne::test {

inline void LoadMovie(Flash& movie, const ByteVec& bytes) {
  SwfStream stream;
  stream.WriteBytes(bytes.data(), static_cast<int32_t>(bytes.size()));
  stream.SetPos(1);
  CompressionInfo info;
  const BodyState body = InflateBody(stream, info);
  movie.ImportFrom(stream, body.signatureDone, body.version);
  movie.Compression = info;
}

inline ByteVec SavedBytes(Flash& movie) {
  SwfStream stream;
  movie.ExportTo(stream);
  return {stream.Data(), stream.Data() + stream.Size()};
}

// Loads bytes and saves them again.
inline ByteVec Resaved(const ByteVec& bytes) {
  Flash movie;
  LoadMovie(movie, bytes);
  return SavedBytes(movie);
}

}  // namespace trevanne::test
