// Prints the delay from an XTest call to the listener's callback (median, p99), how far the
// event's mapped server time lies from the call, and how long the listener's thread is busy
// decoding one event before the program's callback runs.
#include <X11/Xlib.h>
#include <X11/Xproto.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "model/key.h"
#include "platform/input_listener.h"
#include "platform/input_synthesizer.h"
#include "platform/platform_error.h"
#include "platform/x11/event_decoder.h"
#include "platform/x11/key_lookup.h"
#include "platform/x11/server_clock.h"
#include "platform/x11/x11_connection.h"

namespace {

using namespace std::chrono_literals;
using vo::platform::Clock;

double ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

void report(const char* what, std::vector<double> values) {
    if (values.empty()) {
        std::printf("%-34s no samples\n", what);
        return;
    }
    std::sort(values.begin(), values.end());
    auto at = [&values](double q) {
        return values[std::min(values.size() - 1, static_cast<std::size_t>(q * values.size()))];
    };
    std::printf("%-34s median %8.3f ms   p99 %8.3f ms   max %8.3f ms   (n=%zu)\n", what, at(0.5),
                at(0.99), values.back(), values.size());
}

// The moment and stamp of the last callback, handed from the listener thread.
struct Arrival {
    std::atomic<long> seq{0};
    std::atomic<Clock::rep> at{0};
    std::atomic<Clock::rep> when{0};
    void note(Clock::time_point when_happened) {
        at = Clock::now().time_since_epoch().count();
        when = when_happened.time_since_epoch().count();
        ++seq;
    }
};

struct Samples {
    std::vector<double> latency, stamp_error, call, delivery;
};

// One action, then waits for its callback.
bool measure(Arrival& arrival, Samples& samples, const std::function<void()>& action) {
    const long before = arrival.seq;
    const auto sent = Clock::now();
    action();
    samples.call.push_back(ms(Clock::now() - sent));
    const auto deadline = sent + 2s;
    while (arrival.seq == before) {
        if (Clock::now() > deadline) return false;
        std::this_thread::yield();
    }
    const Clock::time_point at{Clock::duration(arrival.at)};
    const Clock::time_point when{Clock::duration(arrival.when)};
    samples.latency.push_back(ms(at - sent));
    samples.stamp_error.push_back(ms(when - sent));
    samples.delivery.push_back(ms(at - when));
    return true;
}

void loopback(int rounds) {
    Arrival arrival;
    vo::platform::ListenerCallbacks callbacks;
    callbacks.on_move = [&](const vo::platform::MoveEvent& e) { arrival.note(e.when); };
    callbacks.on_click = [&](const vo::platform::ClickEvent& e) { arrival.note(e.when); };
    callbacks.on_key_press = [&](const vo::platform::KeyEvent& e) { arrival.note(e.when); };
    callbacks.on_key_release = [&](const vo::platform::KeyEvent& e) { arrival.note(e.when); };
    auto listener = vo::platform::create_input_listener(callbacks);
    auto synth = vo::platform::create_input_synthesizer();
    listener->start();
    std::this_thread::sleep_for(50ms);

    Samples moves, clicks, keys, presses, releases;
    int lost = 0;
    for (int i = 0; i < rounds; ++i) {
        const int x = 200 + (i % 400), y = 300 + (i % 2);
        lost += !measure(arrival, moves, [&] { synth->move_pointer(x, y); });
        // Events that arrive one at a time, spread out as a user's are.
        std::this_thread::sleep_for(std::chrono::microseconds(500 + (i * 37) % 1500));
    }
    for (int i = 0; i < rounds / 4; ++i) {
        lost += !measure(arrival, clicks, [&] { synth->button("middle", i % 2 == 0); });
        std::this_thread::sleep_for(1ms);
    }
    const auto key = vo::Key::character("k");
    for (int i = 0; i < rounds / 4; ++i) {
        lost += !measure(arrival, keys, [&] { synth->key(key, i % 2 == 0); });
        (i % 2 == 0 ? presses : releases).call.push_back(keys.call.back());
        std::this_thread::sleep_for(1ms);
    }
    synth->key(key, false);
    // Typing as a fast replay does: the calls back to back, with a Shift or Caps Lock of the
    // synthesiser's own now and then.
    std::vector<double> typing, after_caps;
    const auto caps = vo::Key::special(vo::SpecialKey::CapsLock);
    const std::array<const char*, 4> letters{"q", "W", "e", "R"};
    for (int i = 0; i < rounds / 4; ++i) {
        const bool toggle = i % 16 == 15;
        if (toggle) {
            synth->key(caps, true);
            synth->key(caps, false);
        }
        const auto letter = vo::Key::character(letters[static_cast<std::size_t>(i) % 4]);
        const auto sent = Clock::now();
        synth->key(letter, true);
        (toggle ? after_caps : typing).push_back(ms(Clock::now() - sent));
        synth->key(letter, false);
    }
    if (rounds / 4 / 16 % 2 == 1) {
        synth->key(caps, true);
        synth->key(caps, false);
    }
    listener->stop();

    report("move: XTest call -> callback", moves.latency);
    report("click: XTest call -> callback", clicks.latency);
    report("key: XTest call -> callback", keys.latency);
    report("move: event time - call time", moves.stamp_error);
    report("key: event time - call time", keys.stamp_error);
    report("move: event time -> callback", moves.delivery);
    report("click: event time -> callback", clicks.delivery);
    report("key: event time -> callback", keys.delivery);
    report("key: synthesiser call", keys.call);
    report("key press: synthesiser call", presses.call);
    report("key release: synthesiser call", releases.call);
    report("typing press, back to back", typing);
    report("typing press after own Caps Lock", after_caps);
    if (lost > 0) std::printf("events not delivered within 2 s: %d\n", lost);
}

// The listener thread's own work per event: decode plus key lookup (a round trip to the
// server only for a key whose keycode may just have been lent to a character, so that the
// change made just before is seen).
void decode_cost(int rounds) {
    const std::string name = vo::platform::x11::X11Connection::default_display_name();
    vo::platform::x11::KeyLookup lookup(name, true);
    vo::platform::x11::ServerClock clock;
    vo::platform::ListenerCallbacks callbacks;
    callbacks.on_move = [](const vo::platform::MoveEvent&) {};
    callbacks.on_click = [](const vo::platform::ClickEvent&) {};
    callbacks.on_key_press = [](const vo::platform::KeyEvent&) {};
    callbacks.on_key_release = [](const vo::platform::KeyEvent&) {};
    vo::platform::x11::EventDecoder decoder(callbacks, &lookup, clock);

    auto event = [](int type, int detail, int time) {
        xEvent e;
        std::memset(&e, 0, sizeof e);
        e.u.u.type = static_cast<BYTE>(type);
        e.u.u.detail = static_cast<BYTE>(detail);
        e.u.keyButtonPointer.time = static_cast<CARD32>(time);
        e.u.keyButtonPointer.rootX = 10;
        e.u.keyButtonPointer.rootY = 20;
        std::vector<unsigned char> bytes(sizeof e);
        std::memcpy(bytes.data(), &e, sizeof e);
        return bytes;
    };
    auto time_it = [&](const char* what, int type_a, int type_b, int detail) {
        std::vector<double> cost;
        for (int i = 0; i < rounds; ++i) {
            const auto bytes = event(i % 2 == 0 ? type_a : type_b, detail, 1000 + i);
            const auto began = Clock::now();
            decoder.decode(bytes.data(), bytes.size(), began);
            cost.push_back(ms(Clock::now() - began));
        }
        report(what, cost);
    };
    time_it("thread busy per motion event", MotionNotify, MotionNotify, 0);
    time_it("thread busy per button event", ButtonPress, ButtonRelease, 1);
    time_it("thread busy per key event", KeyPress, KeyRelease, 38);
}

}  // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::max(40, std::atoi(argv[1])) : 2000;
    try {
        loopback(rounds);
        decode_cost(rounds);
    } catch (const vo::platform::PlatformError& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
