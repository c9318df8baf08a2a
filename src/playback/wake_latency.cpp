#include "playback/wake_latency.h"

#include <algorithm>

namespace vo {

namespace {
// A wake-up later than this counts as this much: a stall of the whole machine says nothing
// about the timer and must not set the next timers far ahead.
constexpr double ceiling_ns = 1e6;
// Weight of the newest wake-up in the running mean.
constexpr double weight = 1.0 / 8.0;
}  // namespace

std::size_t WakeLatency::band(duration sleep) {
    using std::chrono::milliseconds;
    if (sleep < milliseconds(1)) return 0;
    if (sleep < milliseconds(4)) return 1;
    if (sleep < milliseconds(16)) return 2;
    return 3;
}

WakeLatency::duration WakeLatency::lead(duration sleep) const {
    const Figure& f = bands_[band(sleep)];
    if (!f.known) return duration::zero();
    const auto ns = std::chrono::nanoseconds(static_cast<long long>(f.mean_ns));
    // Never more than the sleep itself: a timer set in the past would not sleep at all.
    return std::clamp<duration>(std::chrono::duration_cast<duration>(ns), duration::zero(),
                                std::min(max_lead, sleep));
}

WakeLatency::time_point WakeLatency::aim(time_point now, time_point deadline) {
    settle();
    const duration sleep = deadline - now;
    const time_point at = deadline - lead(sleep);
    if (at > now) pending_ = Pending{true, false, at, {}, sleep};
    return at;
}

void WakeLatency::woke(time_point now) {
    if (!pending_.set) return;
    pending_.woke = true;
    pending_.woke_at = now;
}

void WakeLatency::took_effect(time_point when) {
    if (!pending_.set) return;
    note(pending_.sleep, when - pending_.aim);
    pending_ = Pending{};
}

void WakeLatency::settle() {
    if (pending_.set && pending_.woke) note(pending_.sleep, pending_.woke_at - pending_.aim);
    pending_ = Pending{};
}

void WakeLatency::note(duration sleep, duration late) {
    const double ns = std::clamp(
        static_cast<double>(std::chrono::duration_cast<std::chrono::nanoseconds>(late).count()),
        0.0, ceiling_ns);
    Figure& f = bands_[band(sleep)];
    f.mean_ns = f.known ? f.mean_ns + weight * (ns - f.mean_ns) : ns;
    f.known = true;
}

}  // namespace vo
