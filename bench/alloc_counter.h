#pragma once
// Heap allocation counts of the benchmark binary: its global operator new and delete are replaced
// (in alloc_counter.cpp, this binary only) to count calls, so a benchmark can tell how many
// allocations a frame makes and how many blocks are still alive after a run.
#include <cstdint>

namespace bench {

// operator new calls since the process started.
uint64_t allocations();
// Blocks allocated by operator new and not yet deleted.
int64_t liveBlocks();

}  // namespace bench
