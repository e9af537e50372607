// Scripts consist of hundreds of thousands of small objects (actions, push values). Their
// memory is carved from blocks and reused through free lists by size, instead of one general
// allocation each; the blocks stay for the next script. Sanitizer builds use the general
// allocator, so that every object is still checked on its own.
#pragma once

#include <cstddef>
#include <new>

namespace trevanne {

class ActMemory {
 public:
  static void* Allocate(size_t bytes);
  static void* Allocate(size_t bytes, const std::nothrow_t&) noexcept;
  static void Release(void* p, size_t bytes) noexcept;
};

// A base that gives a class, and every class derived from it, the pooled memory. The deleting
// destructor of a polymorphic class passes the size of the object's own type. (The classes'
// constructors do not throw, so no placement delete is needed.)
class PooledMemory {
 public:
  static void* operator new(size_t bytes) { return ActMemory::Allocate(bytes); }
  static void* operator new(size_t bytes, const std::nothrow_t& tag) noexcept {
    return ActMemory::Allocate(bytes, tag);
  }
  static void operator delete(void* p, size_t bytes) noexcept { ActMemory::Release(p, bytes); }
};

}  // namespace trevanne
