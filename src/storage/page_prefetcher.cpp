#include "storage/page_prefetcher.h"

#include <sys/mman.h>

#include <cstdint>

namespace vo {

namespace {
// Smaller buffers are not worth a system call, let alone a thread.
constexpr std::size_t min_size = std::size_t{1} << 20;
}  // namespace

PagePrefetcher::PagePrefetcher(void* data, std::size_t size) {
    if (size < min_size) return;
    try {
        thread_ = std::thread(&PagePrefetcher::map_in, data, size);
    } catch (...) {
        // No thread: the writer takes the page faults itself.
    }
}

PagePrefetcher::~PagePrefetcher() {
    if (thread_.joinable()) thread_.join();
}

void PagePrefetcher::map_in(void* data, std::size_t size) {
    if (size < min_size) return;
    constexpr std::uintptr_t page = 4096;
    const auto start = reinterpret_cast<std::uintptr_t>(data) & ~(page - 1);
    const auto end = reinterpret_cast<std::uintptr_t>(data) + size;
#ifdef MADV_HUGEPAGE
    // Large pages where the system gives them on request: a fault per 2 MB instead of per 4 KB.
    (void)::madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE);
#endif
    // Linux 5.14 and later; it leaves the contents as they are.
#ifdef MADV_POPULATE_WRITE
    (void)::madvise(reinterpret_cast<void*>(start), end - start, MADV_POPULATE_WRITE);
#endif
}

}  // namespace vo
