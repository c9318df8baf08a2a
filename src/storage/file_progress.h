#pragma once

#include <atomic>
#include <cstddef>

namespace vo {

// How far a file read or write has got, from 0 to 1: set by the thread doing it, read by
// another. A step covers a share of the whole (reading the bytes, then the records).
class FileProgress {
public:
    double fraction() const { return fraction_.load(std::memory_order_relaxed); }
    // The work from `from` to `to` of the whole has done `done` of `total`.
    void report(double from, double to, std::size_t done, std::size_t total) {
        const double part = total ? static_cast<double>(done) / static_cast<double>(total) : 1.0;
        fraction_.store(from + (to - from) * part, std::memory_order_relaxed);
    }
    // How often a loop over records reports: every this many records.
    static constexpr std::size_t kEvery = 16384;
    // A read's share for getting the bytes in, before the records.
    static constexpr double kBytesRead = 0.1;

private:
    std::atomic<double> fraction_{0.0};
};

}  // namespace vo
