#include "document/record_shifter.h"

#include <algorithm>
#include <barrier>
#include <latch>
#include <optional>
#include <thread>
#include <vector>

namespace vo {
namespace {

// Below this many records a part is not worth a thread.
constexpr std::size_t kMinPart = std::size_t{1} << 16;
// Past a few threads the memory, not the processor, sets the pace.
constexpr std::size_t kMaxThreads = 8;
constexpr std::size_t kPage = 4096;

std::size_t thread_count(std::size_t items, std::size_t min_part) {
    const std::size_t cores = std::max(1u, std::thread::hardware_concurrency());
    return std::clamp<std::size_t>(items / min_part, 1, std::min(cores, kMaxThreads));
}

// Part i of n of [begin, end).
std::pair<std::size_t, std::size_t> slice(std::size_t begin, std::size_t end, std::size_t i,
                                          std::size_t n) {
    const std::size_t len = end - begin;
    return {begin + len * i / n, begin + len * (i + 1) / n};
}

}  // namespace

void RecordShifter::for_parts(std::size_t count, std::size_t min_part,
                              const std::function<void(std::size_t, std::size_t)>& part) {
    const std::size_t n = thread_count(count, min_part);
    std::vector<std::thread> threads;
    std::size_t started = 1;
    try {
        for (; started < n; ++started) {
            const auto [b, e] = slice(0, count, started, n);
            threads.emplace_back(part, b, e);
        }
    } catch (...) {
        // No more threads: the calling thread does the rest.
    }
    const auto [b, e] = slice(0, count, 0, n);
    part(b, e);
    for (std::size_t i = started; i < n; ++i) {
        const auto [rb, re] = slice(0, count, i, n);
        part(rb, re);
    }
    for (std::thread& t : threads) t.join();
}

void RecordShifter::shift(EventList& list, std::size_t from, std::size_t to, std::size_t dest) {
    if (from >= to || dest == from) return;
    const auto at = [&list](std::size_t i) {
        return list.begin() + static_cast<std::ptrdiff_t>(i);
    };
    const std::size_t n = to - from;
    const bool down = dest < from;
    const std::size_t gap = down ? from - dest : dest - from;
    // The records go in waves of at most `gap`: a wave's targets are the slots the wave before
    // it has just emptied, so the records of one wave can move in any order, in parallel.
    const std::size_t wanted = thread_count(std::min(n, gap), kMinPart);
    if (wanted <= 1) {
        if (down)
            std::move(at(from), at(to), at(dest));
        else
            std::move_backward(at(from), at(to), at(dest + n));
        return;
    }
    const std::size_t waves = (n + gap - 1) / gap;
    std::latch go(1);
    std::optional<std::barrier<>> wave_done;
    std::size_t parts = 1;
    const auto body = [&](std::size_t part) {
        go.wait();
        for (std::size_t w = 0; w < waves; ++w) {
            // Down: from the front; up: from the back.
            const std::size_t lo =
                down ? from + w * gap : to - w * gap - std::min(gap, to - w * gap - from);
            const std::size_t hi = down ? std::min(to, lo + gap) : to - w * gap;
            const auto [b, e] = slice(lo, hi, part, parts);
            std::move(at(b), at(e), at(down ? b - gap : b + gap));
            wave_done->arrive_and_wait();
        }
    };
    std::vector<std::thread> threads;
    try {
        for (std::size_t i = 1; i < wanted; ++i) threads.emplace_back(body, i);
    } catch (...) {
        // Fewer threads than wanted: the parts are cut for those that started.
    }
    parts = threads.size() + 1;
    wave_done.emplace(static_cast<std::ptrdiff_t>(parts));
    go.count_down();
    body(0);
    for (std::thread& t : threads) t.join();
}

void RecordShifter::move_across(EventList& src, std::size_t src_at, EventList& dst,
                                std::size_t dst_at, std::size_t n) {
    const auto in = src.begin() + static_cast<std::ptrdiff_t>(src_at);
    const auto out = dst.begin() + static_cast<std::ptrdiff_t>(dst_at);
    for_parts(n, kMinPart, [in, out](std::size_t b, std::size_t e) {
        const auto d = static_cast<std::ptrdiff_t>(b);
        std::move(in + d, in + static_cast<std::ptrdiff_t>(e), out + d);
    });
}

void RecordShifter::touch(void* data, std::size_t bytes) {
    auto* base = static_cast<unsigned char*>(data);
    const std::size_t pages = bytes / kPage;
    // Pages fault in on several threads at once; one write per page is enough.
    for_parts(pages, 256, [base](std::size_t b, std::size_t e) {
        for (std::size_t p = b; p < e; ++p) base[p * kPage] = 0;
    });
}

}  // namespace vo
