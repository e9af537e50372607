// Counts the bytes the program holds on the heap (through operator new), with the peak since
// the last reset, so that a benchmark can report what an operation itself takes.
#pragma once

#include <cstdint>

namespace trevanne::bench {

int64_t HeapInUse();
int64_t HeapPeak();
// Starts a new peak from what is in use now.
void ResetHeapPeak();

}  // namespace trevanne::bench
