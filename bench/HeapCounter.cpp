/*
 * Replaces the global operator new and delete forms defined below so that heap use can be
 * measured. Take adds the usable size that malloc reports for a block and raises the peak; Give
 * subtracts the same measure before freeing, so the two balance. Both totals are atomics, which
 * lets several threads allocate at once.
 */
#include "bench/HeapCounter.h"

#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace trevanne::bench {
namespace {

std::atomic<int64_t> inUse{0};
std::atomic<int64_t> peak{0};

void* Take(size_t size) {
  void* p = std::malloc(size ? size : 1);
  if (!p) throw std::bad_alloc();
  const int64_t now = inUse += static_cast<int64_t>(malloc_usable_size(p));
  int64_t old = peak.load();
  // A failed exchange reloads old with the current peak, so the loop ends once this value is
  // stored or another thread has stored one at least as high.
  while (now > old && !peak.compare_exchange_weak(old, now)) {
  }
  return p;
}

void Give(void* p) {
  if (!p) return;
  inUse -= static_cast<int64_t>(malloc_usable_size(p));
  std::free(p);
}

}  // namespace

int64_t HeapInUse() {
  return inUse.load();
}
int64_t HeapPeak() {
  return peak.load();
}
void ResetHeapPeak() {
  peak = inUse.load();
}

}  // namespace trevanne::bench

void* operator new(size_t size) {
  return trevanne::bench::Take(size);
}
void* operator new[](size_t size) {
  return trevanne::bench::Take(size);
}
void* operator new(size_t size, const std::nothrow_t&) noexcept {
  try {
    return trevanne::bench::Take(size);
  } catch (...) {
    return nullptr;
  }
}
void* operator new[](size_t size, const std::nothrow_t&) noexcept {
  try {
    return trevanne::bench::Take(size);
  } catch (...) {
    return nullptr;
  }
}
void operator delete(void* p) noexcept {
  trevanne::bench::Give(p);
}
void operator delete[](void* p) noexcept {
  trevanne::bench::Give(p);
}
void operator delete(void* p, size_t) noexcept {
  trevanne::bench::Give(p);
}
void operator delete[](void* p, size_t) noexcept {
  trevanne::bench::Give(p);
}
