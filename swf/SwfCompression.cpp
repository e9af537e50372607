#include "swf/SwfCompression.h"

#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <stdexcept>

#include "core/AtomicFile.h"
#include "core/ErrorManager.h"
#include "core/MyUtils.h"
#include "swf/SwfStream.h"

namespace trevanne {

std::string CompressionAlgorithmName(uint8_t compressionFlags) {
  static const char* const names[4] = {"Fastest", "Fast", "Default", "Best"};
  // An 8-bit value shifted by 6 leaves 0 to 3, so the index stays inside the table: 0x9C gives 2,
  // "Default".
  return names[compressionFlags >> 6];
}

namespace {

// zlib never inflates one byte into more than about 1032 bytes; a declared length beyond that
// is a lie, and the buffer starts no larger than the input can fill.
constexpr int64_t kMaxInflateRatio = 1032;
constexpr int64_t kMaxStreamBytes = std::numeric_limits<int32_t>::max();

// Releases zlib's state on every way out of InflateInto, including an exception while the buffer
// grows; ready keeps inflateEnd away from a state that was never set up.
struct Inflater {
  z_stream z{};
  bool ready = false;
  Inflater() { ready = inflateInit(&z) == Z_OK; }
  ~Inflater() {
    if (ready) inflateEnd(&z);
  }
};

// Inflates input into out, growing it by the input length rounded up to 256 bytes whenever it
// fills. Returns false on a zlib error or a stream that ends early; out keeps what was produced.
bool InflateInto(const uint8_t* input, int64_t inputLength, int64_t expected,
                 std::vector<uint8_t>& out) {
  const int64_t step = std::max<int64_t>(256, (inputLength + 255) / 256 * 256);
  int64_t capacity = std::clamp<int64_t>(expected, 1, inputLength * kMaxInflateRatio + 1024);
  capacity = std::min(capacity, kMaxStreamBytes);
  GrowMem(out, capacity);
  // The size question is asked once for the whole inflation (a bomb would ask it at every
  // step); the cap then ends it with one question.
  bool asked = capacity > kGrowMemQuestionBytes;
  Inflater inflater;
  if (!inflater.ready) {
    out.clear();
    return false;
  }
  z_stream& z = inflater.z;
  z.next_in = const_cast<Bytef*>(input);
  z.avail_in = static_cast<uInt>(inputLength);
  int64_t produced = 0;
  for (;;) {
    if (produced == static_cast<int64_t>(out.size())) {
      if (produced >= kMaxStreamBytes) break;
      const int64_t grown = std::min(produced + step, kMaxStreamBytes);
      GrowMem(out, grown, !asked);
      asked = asked || grown > kGrowMemQuestionBytes;
    }
    const int64_t room = static_cast<int64_t>(out.size()) - produced;
    z.next_out = out.data() + produced;
    z.avail_out = static_cast<uInt>(std::min<int64_t>(room, std::numeric_limits<uInt>::max()));
    const uInt before = z.avail_out;
    const int rc = inflate(&z, Z_NO_FLUSH);
    produced += before - z.avail_out;
    if (rc == Z_STREAM_END) {
      out.resize(static_cast<size_t>(produced));
      return true;
    }
    const bool stalled = rc == Z_BUF_ERROR && z.avail_out > 0;
    if ((rc != Z_OK && rc != Z_BUF_ERROR) || stalled || (z.avail_in == 0 && z.avail_out > 0)) break;
  }
  out.resize(static_cast<size_t>(produced));
  return false;
}

}  // namespace

BodyState InflateBody(SwfStream& stream, CompressionInfo& info) {
  BodyState state;
  const uint8_t* data = stream.Data();
  if (stream.Size() <= 7 || std::memcmp(data, "CWS", 3) != 0) return state;
  const uint8_t version = data[3];
  const uint32_t declared =
      data[4] | data[5] << 8 | data[6] << 16 | static_cast<uint32_t>(data[7]) << 24;
  const int64_t expected = static_cast<int64_t>(declared) - 8;
  if (stream.Size() > 9) info.CompressionFlags = data[9];
  if (expected <= 3) return state;

  std::vector<uint8_t> inflated;
  try {
    if (!InflateInto(data + 8, stream.Size() - 8, expected, inflated)) {
      AskContinue("Error decompressing SWF");
    }
  } catch (const MyException&) {
    return state;  // refused: the load goes on with the stream as it was read
  }
  const int64_t fileLength = stream.Size();
  const auto inflatedLength = static_cast<int64_t>(inflated.size());
  stream.AttachBuffer(std::move(inflated));
  info.Compressed = true;
  info.CompressedSize = fileLength;
  info.UncompressedSize = inflatedLength + 8;
  state.signatureDone = true;
  state.version = version;
  return state;
}

std::vector<uint8_t> DeflateBody(const SwfStream& stream, int level) {
  const int64_t n = std::max<int64_t>(0, stream.Size() - 8);
  const uint8_t* input = stream.Data() + std::min<int64_t>(8, stream.Size());
  z_stream z{};
  if (deflateInit(&z, level) != Z_OK) throw std::runtime_error("Compression error!");
  std::vector<uint8_t> out;
  // Starts at about 110% of the input in 256-byte steps (n = 1000 gives 1280), or at deflateBound
  // if that is more.
  const int64_t start = (n + n / 10 + 267) / 256 * 256;
  out.resize(
      static_cast<size_t>(std::max<int64_t>(start, deflateBound(&z, static_cast<uLong>(n)))));
  z.next_in = const_cast<Bytef*>(input);
  z.avail_in = static_cast<uInt>(n);
  int rc;
  do {
    // The write position is recomputed from total_out on each pass because resize may move the
    // buffer.
    if (z.total_out == out.size()) out.resize(out.size() + 256);
    z.next_out = out.data() + z.total_out;
    z.avail_out = static_cast<uInt>(out.size() - z.total_out);
    rc = deflate(&z, Z_FINISH);
  } while (rc == Z_OK || rc == Z_BUF_ERROR);
  const uLong total = z.total_out;
  deflateEnd(&z);
  if (rc != Z_STREAM_END) throw std::runtime_error("Compression error!");
  out.resize(total);
  return out;
}

void SaveCompressedFile(const SwfStream& stream, const std::string& name, int level) {
  const std::vector<uint8_t> body = DeflateBody(stream, level);
  uint8_t head[8] = {};
  std::memcpy(head, stream.Data(), static_cast<size_t>(std::min(8, stream.Size())));
  head[0] = 'C';
  AtomicFile file(name);
  if (!file.Created()) throw std::runtime_error("File write error: " + name);
  if (!file.Write(head, 8) || !file.Write(body.data(), body.size()) || !file.Commit())
    throw std::runtime_error("File write error: " + name + ": " + file.Error());
}

}  // namespace trevanne
