// Arbitrary bytes as a movie file: the compressed-body inflation and the header reader must
// never crash, hang or run away with memory, whatever the bytes claim.
#include <cstddef>
#include <cstdint>

#include "core/ErrorManager.h"
#include "core/Platform.h"
#include "fuzz/FuzzHost.h"
#include "swf/SwfCompression.h"
#include "swf/SwfHeader.h"
#include "swf/SwfStream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace trevanne;
  fuzz::BeginInput(data, size);
  if (size > (1u << 20)) return 0;
  SwfStream stream;
  try {
    stream.WriteBytes(data, static_cast<int32_t>(size));
    stream.SetPos(1);
    CompressionInfo info;
    const BodyState body = InflateBody(stream, info);
    SwfHeader header;
    header.ImportFrom(stream, body.signatureDone, body.version);
  } catch (const MyException&) {
  }
  fuzz::CheckAndClearLog();
  return 0;
}
