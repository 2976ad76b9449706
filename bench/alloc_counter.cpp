// Replaced global allocation functions that count calls before handing over to malloc.
#include "alloc_counter.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

// The replaced operators have no object to live in: these counters are the binary's only state.
std::atomic<uint64_t> newCalls{0};
// Null deletes are left out, so that each count matches a block that was really handed out.
std::atomic<uint64_t> deleteCalls{0};

void* allocate(std::size_t size) {
    // Relaxed order is enough: the counter is a plain tally, and no other data is published
    // through it.
    newCalls.fetch_add(1, std::memory_order_relaxed);
    // malloc(0) may return null, which would look like exhausted memory here, so a zero size asks
    // for one byte.
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}

void* allocateAligned(std::size_t size, std::align_val_t align) {
    newCalls.fetch_add(1, std::memory_order_relaxed);
    const auto a = static_cast<std::size_t>(align);
    // Rounds up to a multiple of the alignment for aligned_alloc: 100 bytes at alignment 64 become
    // (100 + 63) / 64 * 64 = 128. Size 0 stays 0 and is replaced by one full alignment below.
    const std::size_t rounded = (size + a - 1) / a * a;
    if (void* p = std::aligned_alloc(a, rounded == 0 ? a : rounded)) return p;
    throw std::bad_alloc();
}

void release(void* p) {
    if (p == nullptr) return;
    deleteCalls.fetch_add(1, std::memory_order_relaxed);
    // free takes blocks from both malloc and aligned_alloc, so all the delete forms can share this
    // function.
    std::free(p);
}

}  // namespace

namespace bench {

uint64_t allocations() {
    return newCalls.load(std::memory_order_relaxed);
}

int64_t liveBlocks() {
    // The two loads are not one snapshot: other threads allocating or freeing in between can shift
    // the result.
    return static_cast<int64_t>(newCalls.load(std::memory_order_relaxed)) -
           static_cast<int64_t>(deleteCalls.load(std::memory_order_relaxed));
}

}  // namespace bench

void* operator new(std::size_t size) {
    return allocate(size);
}
void* operator new[](std::size_t size) {
    return allocate(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    // This form reports failure as null, so the bad_alloc from allocate must not get past this
    // noexcept function.
    try {
        return allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new(std::size_t size, std::align_val_t a) {
    return allocateAligned(size, a);
}
void* operator new[](std::size_t size, std::align_val_t a) {
    return allocateAligned(size, a);
}
void operator delete(void* p) noexcept {
    release(p);
}
void operator delete[](void* p) noexcept {
    release(p);
}
// The size is ignored, since free needs only the pointer.
void operator delete(void* p, std::size_t) noexcept {
    release(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    release(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
    release(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
    release(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    release(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
    release(p);
}
