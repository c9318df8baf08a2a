#include "live_allocations.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <new>

namespace {

// The watched blocks, in a fixed table: the counting operator new must not allocate itself.
// Blocks from before the watch, or from a library with an operator new of its own (a DLL's on
// Windows), are not in it and are let go untouched.
constexpr std::size_t kSlots = 4096;
void* g_blocks[kSlots];
std::size_t g_used = 0;
std::atomic<bool> g_watching = false;

void remember(void* block) {
    if (g_used == kSlots) {
        std::fputs("LiveAllocations: more blocks than the table holds\n", stderr);
        std::abort();
    }
    g_blocks[g_used++] = block;
}

void forget(void* block) {
    for (std::size_t i = 0; i < g_used; ++i) {
        if (g_blocks[i] == block) {
            g_blocks[i] = g_blocks[--g_used];
            return;
        }
    }
}

}  // namespace

void* operator new(std::size_t size) {
    void* block = std::malloc(size ? size : 1);
    if (!block) throw std::bad_alloc();
    if (g_watching.load(std::memory_order_relaxed)) remember(block);
    return block;
}

void operator delete(void* block) noexcept {
    if (block && g_watching.load(std::memory_order_relaxed)) forget(block);
    std::free(block);
}

void operator delete(void* block, std::size_t) noexcept {
    operator delete(block);
}

namespace vo::testing {

LiveAllocations::LiveAllocations() {
    g_used = 0;
    g_watching = true;
}

LiveAllocations::~LiveAllocations() {
    g_watching = false;
}

std::size_t LiveAllocations::count() const {
    return g_used;
}

}  // namespace vo::testing
