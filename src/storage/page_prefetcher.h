#pragma once

#include <cstddef>
#include <thread>

namespace vo {

// Maps in the pages of a large fresh buffer before they are written, so that the writer does not
// take a page fault per page (on a virtual machine these cost more than parsing the text that
// fills them). Best effort: where the system cannot, it does nothing. The platform half lives in
// a source file CMake picks.
class PagePrefetcher {
public:
    // Maps in [data, data + size) on a thread of its own while the caller goes on writing from
    // the start; the destructor waits for it. The buffer must outlive this object.
    PagePrefetcher(void* data, std::size_t size);
    PagePrefetcher(const PagePrefetcher&) = delete;
    PagePrefetcher& operator=(const PagePrefetcher&) = delete;
    ~PagePrefetcher();

    // The same, on the calling thread.
    static void map_in(void* data, std::size_t size);

private:
    std::thread thread_;
};

}  // namespace vo
