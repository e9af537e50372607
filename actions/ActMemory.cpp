/*
 * Small requests are served from a free list of their size class first and from the current block
 * second; all others go to the global operator new and delete. Pooled picks the route from the
 * byte count alone, so Release must be told the same size that Allocate was given. All callers
 * share one pool, which takes no lock.
 */
#include "actions/ActMemory.h"

#include <cstdint>
#include <vector>

namespace trevanne {
namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPooled = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kPooled = false;
#else
constexpr bool kPooled = true;
#endif
#else
constexpr bool kPooled = true;
#endif

constexpr size_t kGrain = 16;
constexpr size_t kLargest = 256;  // larger objects take the general allocator
constexpr size_t kBlockBytes = 64 * 1024;

struct FreeSlot {
  FreeSlot* next;
};

// One process, one thread: the model is used from the user-interface thread only.
class Pool {
 public:
  void* Take(size_t bytes) {
    const size_t c = ClassOf(bytes);
    if (FreeSlot* slot = free_[c]) {
      free_[c] = slot->next;
      return slot;
    }
    const size_t size = (c + 1) * kGrain;
    // The tail of the old block is given up. Since each size is a multiple of kGrain, next_ stays
    // 16-byte aligned relative to the block's start.
    if (left_ < size) NewBlock();
    void* p = next_;
    next_ += size;
    left_ -= size;
    return p;
  }
  void Give(void* p, size_t bytes) {
    const size_t c = ClassOf(bytes);
    // The link lies in the freed object's own first bytes, so a free slot costs no extra memory.
    auto* slot = static_cast<FreeSlot*>(p);
    slot->next = free_[c];
    free_[c] = slot;
  }

 private:
  // Rounds up to whole grains, counted from zero: 16 bytes give class 0, 17 give 1 and 256 give
  // 15, the last list. Zero bytes would wrap around, so Pooled keeps them out.
  static size_t ClassOf(size_t bytes) { return (bytes + kGrain - 1) / kGrain - 1; }
  void NewBlock() {
    blocks_.push_back(static_cast<uint8_t*>(::operator new(kBlockBytes)));
    next_ = blocks_.back();
    left_ = kBlockBytes;
  }

  FreeSlot* free_[kLargest / kGrain] = {};
  std::vector<uint8_t*> blocks_;  // kept for the process's lifetime
  uint8_t* next_ = nullptr;
  size_t left_ = 0;
};

Pool& ThePool() {
  static Pool* pool = new Pool;  // never destroyed: objects may be freed during program exit
  return *pool;
}

bool Pooled(size_t bytes) {
  return kPooled && bytes > 0 && bytes <= kLargest;
}

}  // namespace

void* ActMemory::Allocate(size_t bytes) {
  return Pooled(bytes) ? ThePool().Take(bytes) : ::operator new(bytes);
}

void* ActMemory::Allocate(size_t bytes, const std::nothrow_t&) noexcept {
  try {
    return Allocate(bytes);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

void ActMemory::Release(void* p, size_t bytes) noexcept {
  if (!p) return;
  if (Pooled(bytes))
    ThePool().Give(p, bytes);
  else
    ::operator delete(p);
}

}  // namespace trevanne
