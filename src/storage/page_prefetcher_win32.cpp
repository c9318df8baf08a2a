#include "storage/page_prefetcher.h"

namespace vo {

// Windows has no call that maps in anonymous pages without writing them, and writing them here
// would race with the caller.
PagePrefetcher::PagePrefetcher(void*, std::size_t) {}

PagePrefetcher::~PagePrefetcher() = default;

void PagePrefetcher::map_in(void*, std::size_t) {}

}  // namespace vo
