#include "document/record_shifter.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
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
    if (items < 2 * min_part) return 1;
    // Asked once: the answer comes from the system, and a scattered delete asks per run.
    static const std::size_t cores = std::max(1u, std::thread::hardware_concurrency());
    return std::clamp<std::size_t>(items / min_part, 1, std::min(cores, kMaxThreads));
}

// Work is handed out in pieces this much smaller than a part, to whichever thread is free: a
// thread that shares its core, or is held up by the host, does not hold the others back.
constexpr std::size_t kPiecesPerPart = 4;

// Runs body on the calling thread and on up to `extra` more; returns once all are done.
template <typename Body>
void run_on_threads(std::size_t extra, const Body& body) {
    std::vector<std::thread> threads;
    try {
        for (std::size_t i = 0; i < extra; ++i) threads.emplace_back(body);
    } catch (...) {
        // Fewer threads: those that started take more pieces.
    }
    body();
    for (std::thread& t : threads) t.join();
}

// The threads of one shift: they start together once all are there, and each wave waits for
// every thread to finish the wave before. On a mutex and a condition variable: the Windows
// build's std::barrier can miss a wake-up and leave them all waiting.
class Waves {
public:
    // Lets the threads go, `threads` of them in all.
    void open(std::size_t threads) {
        std::lock_guard lock(mutex_);
        threads_ = threads;
        cv_.notify_all();
    }
    void wait_open() {
        std::unique_lock lock(mutex_);
        cv_.wait(lock, [this] { return threads_ > 0; });
    }
    void finish_wave() {
        std::unique_lock lock(mutex_);
        const std::size_t wave = wave_;
        if (++arrived_ == threads_) {
            arrived_ = 0;
            ++wave_;
            cv_.notify_all();
            return;
        }
        cv_.wait(lock, [this, wave] { return wave_ != wave; });
    }

private:
    std::mutex mutex_;
    std::condition_variable cv_;
    std::size_t threads_ = 0, arrived_ = 0, wave_ = 0;
};

// Moves [from, to) by a gap smaller than the parts it is cut into, the parts side by side. A
// part's writes run over the neighbouring part's first or last `gap` records, so those are set
// aside first and put in their own places last.
void shift_in_parts(EventList& list, std::size_t from, std::size_t to, std::size_t gap, bool down,
                    std::size_t parts) {
    const auto at = [&list](std::size_t i) {
        return list.begin() + static_cast<std::ptrdiff_t>(i);
    };
    std::vector<std::size_t> edge(parts + 1);
    for (std::size_t t = 0; t <= parts; ++t) edge[t] = from + (to - from) * t / parts;
    // Down: the last records of every part but the last; up: the first of every part but the
    // first.
    const auto aside_from = [&](std::size_t t) { return down ? edge[t] - gap : edge[t]; };
    const auto aside_to = [&](std::size_t t) { return down ? edge[t] - 2 * gap : edge[t] + gap; };
    EventList aside;
    aside.reserve((parts - 1) * gap);
    for (std::size_t t = 1; t < parts; ++t)
        aside.insert(aside.end(), std::make_move_iterator(at(aside_from(t))),
                     std::make_move_iterator(at(aside_from(t) + gap)));
    std::atomic<std::size_t> next = 0;
    run_on_threads(parts - 1, [&] {
        for (std::size_t t; (t = next++) < parts;) {
            if (down) {
                const std::size_t hi = t + 1 < parts ? edge[t + 1] - gap : edge[t + 1];
                std::move(at(edge[t]), at(hi), at(edge[t] - gap));
            } else {
                const std::size_t lo = t > 0 ? edge[t] + gap : edge[t];
                std::move_backward(at(lo), at(edge[t + 1]), at(edge[t + 1] + gap));
            }
        }
    });
    for (std::size_t t = 1; t < parts; ++t) {
        const auto held = aside.begin() + static_cast<std::ptrdiff_t>((t - 1) * gap);
        std::move(held, held + static_cast<std::ptrdiff_t>(gap), at(aside_to(t)));
    }
}

}  // namespace

void RecordShifter::for_parts(std::size_t count, std::size_t min_part,
                              const std::function<void(std::size_t, std::size_t)>& part) {
    const std::size_t n = thread_count(count, min_part);
    if (n <= 1) {
        part(0, count);
        return;
    }
    const std::size_t piece = std::max<std::size_t>(1, min_part / kPiecesPerPart);
    const std::size_t pieces = (count + piece - 1) / piece;
    std::atomic<std::size_t> next = 0;
    run_on_threads(n - 1, [&] {
        for (std::size_t p; (p = next++) < pieces;)
            part(p * piece, std::min(count, (p + 1) * piece));
    });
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
        // A small gap in a long list (one row deleted or put in at the top): parts of at least
        // twice the gap go side by side.
        const std::size_t parts = std::min(thread_count(n, kMinPart), n / (2 * gap));
        if (parts > 1) {
            shift_in_parts(list, from, to, gap, down, parts);
        } else if (down) {
            std::move(at(from), at(to), at(dest));
        } else {
            std::move_backward(at(from), at(to), at(dest + n));
        }
        return;
    }
    const std::size_t waves = (n + gap - 1) / gap;
    const std::size_t piece = kMinPart / kPiecesPerPart;
    std::vector<std::atomic<std::size_t>> next(waves);
    Waves sync;
    const auto body = [&] {
        // Waits until it is known how many threads there are.
        sync.wait_open();
        for (std::size_t w = 0; w < waves; ++w) {
            // Down: from the front; up: from the back.
            const std::size_t hi = down ? std::min(to, from + (w + 1) * gap) : to - w * gap;
            const std::size_t lo = down ? from + w * gap : hi - std::min(gap, hi - from);
            for (std::size_t p; (p = next[w]++) * piece < hi - lo;) {
                const std::size_t b = lo + p * piece;
                const std::size_t e = std::min(hi, b + piece);
                std::move(at(b), at(e), at(down ? b - gap : b + gap));
            }
            sync.finish_wave();
        }
    };
    std::vector<std::thread> threads;
    try {
        for (std::size_t i = 1; i < wanted; ++i) threads.emplace_back(body);
    } catch (...) {
        // Fewer threads: those that started take more pieces.
    }
    sync.open(threads.size() + 1);
    body();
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
