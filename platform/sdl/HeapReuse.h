#pragma once
// Keeps memory freed to the C library's heap for reuse instead of handing the top of the heap back
// to the system whenever a free leaves enough of it unused. A software GL driver allocates and
// frees blocks for every change of draw state in every frame; with the default trimming each
// frame maps those pages anew and takes a page fault for each: a draw with a state change of its
// own cost about 35 us on llvmpipe, 4 us with the freed memory kept. At most 32 MB is kept.
namespace platform {

// Called when a GL context is made; does nothing where the C library has no such setting.
void keepFreedHeap();

}  // namespace platform
