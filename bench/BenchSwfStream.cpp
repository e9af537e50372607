// How fast movies open: inflating a compressed body against zlib's own uncompress on the same
// bytes, and reading the bit fields that shapes and records are made of.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <random>

#include "core/Platform.h"
#include "swf/SwfCompression.h"
#include "swf/SwfStream.h"
#include "tests/support/SwfBuilder.h"

namespace trevanne {
namespace {

// A movie body of about `bytes` bytes that compresses like real movies do (about 3:1): tags
// of mixed text and noise.
test::ByteVec MovieBody(size_t bytes) {
  std::mt19937 random(42);
  test::Movie movie;
  test::Bytes tags;
  while (tags.size() < bytes) {
    test::Bytes body;
    for (int i = 0; i < 200; ++i) body.u8(random() % 4 == 0 ? random() : 'a' + random() % 8);
    tags.add(test::TagRecord(2, body));
  }
  return movie.rawTags(tags).body();
}

const test::ByteVec& CompressedMovie() {
  static const test::ByteVec file = [] {
    const test::ByteVec body = MovieBody(50u << 20);
    return test::Bytes()
        .raw("CWS")
        .u8(6)
        .u32(static_cast<uint32_t>(body.size() + 8))
        .add(test::Deflate(body))
        .vec();
  }();
  return file;
}

void BM_InflateBody50MB(benchmark::State& state) {
  const test::ByteVec& file = CompressedMovie();
  for (auto _ : state) {
    SwfStream stream;
    stream.WriteBytes(file.data(), static_cast<int32_t>(file.size()));
    CompressionInfo info;
    InflateBody(stream, info);
    benchmark::DoNotOptimize(stream.Size());
  }
  state.SetBytesProcessed(state.iterations() * (50LL << 20));
}

void BM_ZlibUncompress50MB(benchmark::State& state) {
  const test::ByteVec& file = CompressedMovie();
  const uint32_t declared = file[4] | file[5] << 8 | file[6] << 16 | file[7] << 24;
  for (auto _ : state) {
    // The same work InflateBody does around zlib: a copy of the file and an output buffer.
    std::vector<uint8_t> copy(file);
    std::vector<uint8_t> out(declared - 8);
    uLongf length = out.size();
    uncompress(out.data(), &length, copy.data() + 8, copy.size() - 8);
    benchmark::DoNotOptimize(length);
  }
  state.SetBytesProcessed(state.iterations() * (50LL << 20));
}

void BM_ReadBitFields(benchmark::State& state) {
  // Fields of 5 to 20 bits, as in shape records and matrices.
  std::mt19937 random(7);
  SwfStream stream;
  std::vector<int> widths;
  for (int i = 0; i < 1 << 20; ++i) {
    widths.push_back(5 + static_cast<int>(random() % 16));
    stream.WriteNBits(random(), widths.back());
  }
  stream.ByteAlign();
  int64_t fields = 0;
  for (auto _ : state) {
    stream.SetPos(1);
    uint32_t sum = 0;
    for (int w : widths) sum += stream.ReadUBits(w);
    benchmark::DoNotOptimize(sum);
    fields += static_cast<int64_t>(widths.size());
  }
  state.counters["fields/s"] =
      benchmark::Counter(static_cast<double>(fields), benchmark::Counter::kIsRate);
}

// The 5 MB question would ask; answer Yes silently, as a user who opens a large movie does.

BENCHMARK(BM_ZlibUncompress50MB)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_InflateBody50MB)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_ReadBitFields)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace trevanne
