// Capture latency and hook time of the Windows listener: injects pointer moves and key taps one
// at a time and prints, in microseconds, median and p99 of
//   inject → hook     (SendInput called → the hook's stamp),
//   inject → callback (SendInput called → the callback runs),
//   hook time         (the hook's own run time).
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

#include "platform/input_synthesizer.h"
#include "platform/win32/win32_input_listener.h"

using namespace vo;
using namespace vo::platform;
using Clock = std::chrono::steady_clock;

namespace {

struct Figures {
    double median = 0, p99 = 0;
};

Figures figures(std::vector<double> values) {
    if (values.empty()) return {};
    std::sort(values.begin(), values.end());
    const auto pick = [&](double q) {
        return values[std::min(values.size() - 1, static_cast<std::size_t>(q * values.size()))];
    };
    return {pick(0.5), pick(0.99)};
}

double us(Clock::duration d) {
    return std::chrono::duration<double, std::micro>(d).count();
}

}  // namespace

int main() {
    constexpr int kRounds = 400;
    std::mutex mutex;
    std::condition_variable arrived;
    int seen = 0;
    Clock::time_point stamped, delivered;
    const auto note = [&](Clock::time_point when) {
        std::lock_guard lock(mutex);
        stamped = when;
        delivered = Clock::now();
        ++seen;
        arrived.notify_all();
    };
    ListenerCallbacks callbacks;
    callbacks.on_move = [&](const MoveEvent& e) { note(e.when); };
    callbacks.on_key_press = [&](const KeyEvent& e) { note(e.when); };
    win32::Win32InputListener listener(callbacks);
    listener.set_hook_timing(true);
    listener.start();
    const std::unique_ptr<InputSynthesizer> synth = create_input_synthesizer();

    std::vector<double> to_hook[2], to_callback[2];
    int missing = 0;
    for (int round = 0; round < 2 * kRounds; ++round) {
        const bool key = round % 2 == 1;
        int before;
        {
            std::lock_guard lock(mutex);
            before = seen;
        }
        const Clock::time_point injected = Clock::now();
        if (key) {
            synth->key(Key::character("q"), true);
        } else {
            synth->move_pointer(200 + round % 100, 300 + round % 50);
        }
        std::unique_lock lock(mutex);
        if (!arrived.wait_for(lock, std::chrono::seconds(2), [&] { return seen > before; })) {
            ++missing;
            continue;
        }
        to_hook[key].push_back(us(stamped - injected));
        to_callback[key].push_back(us(delivered - injected));
        lock.unlock();
        if (key) synth->key(Key::character("q"), false);
    }
    listener.stop();

    const char* names[2] = {"pointer move", "key press"};
    for (int kind = 0; kind < 2; ++kind) {
        const Figures hook = figures(to_hook[kind]);
        const Figures callback = figures(to_callback[kind]);
        std::printf(
            "%-12s inject->hook median %8.1f us  p99 %8.1f us | inject->callback median "
            "%8.1f us  p99 %8.1f us  (%zu events)\n",
            names[kind], hook.median, hook.p99, callback.median, callback.p99,
            to_hook[kind].size());
    }
    const Figures hook_time = figures(listener.hook_times_us());
    std::printf("hook time    median %8.2f us  p99 %8.2f us  (%zu hook calls)\n", hook_time.median,
                hook_time.p99, listener.hook_times_us().size());
    if (missing) std::printf("%d events never arrived\n", missing);
    return missing == 0 ? 0 : 1;
}
