// Replays a long timeline and prints how late each record is against its due moment under the
// player's timing model (each record is due its delay ÷ speed after the previous one's input
// went out; the first, its time ÷ speed after the pass start), and how far the whole pass
// drifts from its recorded length ÷ speed, and how much processor time the playback thread used.
//
//   vo_playback_bench [--records N] [--speed S] [--mode fake|x11|both] [--seed N]
//                     [--gap-ms N]     (every record N ms after the previous; default 1-59 ms)
//                     [--timer high-resolution|system-period]
//
// --timer system-period waits on the timer a Windows without high-resolution timers has (a plain
// one, with the system timer period at 1 ms during the playback); elsewhere it changes nothing.
//
// The x11 mode drives the real X11 synthesiser on $DISPLAY (use a private Xvfb: see run.sh)
// while an independent XRecord listener watches what arrives.

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "fake_input.h"
#include "playback/player.h"
#include "playback/steady_playback_clock.h"
#include "thread_cpu_time.h"

#ifdef VO_BENCH_WITH_PLATFORM
#include "platform/input_listener.h"
#include "platform/input_synthesizer.h"
#endif

namespace {

using namespace vo;
using SteadyClock = std::chrono::steady_clock;

double ms(SteadyClock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

// Moves to ever-changing places, with a key tap and a click now and then, so that each record
// yields exactly one event an X listener can see.
EventList make_timeline(int records, unsigned seed, int fixed_gap_ms) {
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> gap_ms(fixed_gap_ms > 0 ? fixed_gap_ms : 1,
                                              fixed_gap_ms > 0 ? fixed_gap_ms : 59);
    EventList list;
    double t = 0.0;
    int x = 400, y = 300;
    for (int k = 0; k < records; ++k) {
        t = std::round((t + gap_ms(rng) / 1000.0) * 10000.0) / 10000.0;
        switch (k % 20) {
            case 5:
                list.push_back(MacroEvent::key(EventType::KeyPress, t, "a"));
                break;
            case 6:
                list.push_back(MacroEvent::key(EventType::KeyRelease, t, "a"));
                break;
            case 12:
                list.push_back(MacroEvent::click(t, x, y, "left", true));
                break;
            case 13:
                list.push_back(MacroEvent::click(t, x, y, "left", false));
                break;
            default:
                x = 200 + (x - 200 + 37) % 600;
                y = 200 + (y - 200 + 53) % 400;
                list.push_back(MacroEvent::move(t, x, y));
        }
    }
    return list;
}

// Stamps the start of the first synthesiser call of each record, then forwards it.
class StampingSynth : public platform::InputSynthesizer {
public:
    StampingSynth(platform::InputSynthesizer& inner, const std::atomic<std::size_t>& replayed,
                  std::size_t records)
        : inner_(inner), replayed_(replayed), first_call_(records) {}

    void move_pointer(int x, int y) override {
        stamp();
        inner_.move_pointer(x, y);
    }
    void button(std::string_view name, bool press) override {
        stamp();
        inner_.button(name, press);
    }
    void scroll(int dx, int dy) override {
        stamp();
        inner_.scroll(dx, dy);
    }
    bool key(const Key& key, bool press) override {
        stamp();
        return inner_.key(key, press);
    }
    std::optional<SteadyClock::time_point> last_sent() const override { return inner_.last_sent(); }
    const std::vector<SteadyClock::time_point>& first_calls() const { return first_call_; }

private:
    void stamp() {
        const auto now = SteadyClock::now();
        const std::size_t k = replayed_.load();
        if (k < first_call_.size() && first_call_[k] == SteadyClock::time_point{})
            first_call_[k] = now;
    }
    platform::InputSynthesizer& inner_;
    const std::atomic<std::size_t>& replayed_;
    std::vector<SteadyClock::time_point> first_call_;
};

class StampingObserver : public PlaybackObserver {
public:
    explicit StampingObserver(std::size_t records) : done_(records), sent_(records) {}
    // The synthesiser whose hand-over moments are noted with each record.
    const platform::InputSynthesizer* synth = nullptr;
    // Both run on the playback thread.
    void on_pass_started(std::int64_t, const std::string&) override {
        pass_start_ = SteadyClock::now();
        cpu_at_start_ = testing::thread_cpu_time();
    }
    void on_record_replayed(std::size_t replayed, std::size_t, const std::string&) override {
        done_[replayed - 1] = SteadyClock::now();
        sent_[replayed - 1] =
            synth ? synth->last_sent().value_or(done_[replayed - 1]) : done_[replayed - 1];
        replayed_.store(replayed);
    }
    void on_finished() override {
        cpu_used_ = testing::thread_cpu_time() - cpu_at_start_;
        wall_ = SteadyClock::now() - pass_start_;
    }
    const std::atomic<std::size_t>& replayed() const { return replayed_; }
    SteadyClock::time_point pass_start() const { return pass_start_; }
    const std::vector<SteadyClock::time_point>& done() const { return done_; }
    const std::vector<SteadyClock::time_point>& sent() const { return sent_; }
    // The playback thread's processor time and the wall time from the pass start to the end.
    std::chrono::microseconds cpu_used() const { return cpu_used_; }
    SteadyClock::duration wall() const { return wall_; }

private:
    std::atomic<std::size_t> replayed_{0};
    SteadyClock::time_point pass_start_;
    std::vector<SteadyClock::time_point> done_, sent_;
    std::chrono::microseconds cpu_at_start_{0}, cpu_used_{0};
    SteadyClock::duration wall_{0};
};

struct Figures {
    double median, p99, max;
};

Figures summarise(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    if (values.empty()) return {0, 0, 0};
    auto at = [&](double q) {
        return values[std::min(values.size() - 1, static_cast<std::size_t>(q * values.size()))];
    };
    return {at(0.5), at(0.99), values.back()};
}

// Each record's due moment under the timing model, from the moments the previous record's input
// went out.
std::vector<SteadyClock::time_point> due_moments(const EventList& list, double speed,
                                                 const StampingObserver& observer) {
    std::vector<SteadyClock::time_point> due(list.size());
    double last_t = 0.0;
    for (std::size_t k = 0; k < list.size(); ++k) {
        const auto base = k == 0 ? observer.pass_start() : observer.sent()[k - 1];
        const double delay = std::max(0.0, (list[k].time() - last_t) / speed);
        due[k] = base + std::chrono::duration_cast<SteadyClock::duration>(
                            std::chrono::duration<double>(delay));
        last_t = list[k].time();
    }
    return due;
}

void report(const char* what, const std::vector<double>& lateness_ms, double drift_ms,
            double length_s, std::size_t records) {
    const Figures f = summarise(lateness_ms);
    std::printf("%-34s %5zu records  lateness median %.3f ms  p99 %.3f ms  max %.3f ms", what,
                records, f.median, f.p99, f.max);
    if (length_s > 0)
        std::printf("  drift %+.3f ms over %.1f s (%+.4f ms/record)", drift_ms, length_s,
                    drift_ms / static_cast<double>(records));
    std::printf("\n");
}

struct RunResult {
    std::vector<SteadyClock::time_point> first_calls, due, done, sent;
    SteadyClock::time_point pass_start;
    std::chrono::microseconds cpu;
    SteadyClock::duration wall;
};

using Timer = SteadyPlaybackClock::Timer;

RunResult replay(const EventList& list, double speed, Timer timer,
                 platform::InputSynthesizer& inner) {
    Timeline timeline;
    timeline.adopt(list);
    StampingObserver observer(list.size());
    StampingSynth synth(inner, observer.replayed(), list.size());
    observer.synth = &synth;
    SteadyPlaybackClock clock(timer);
    Player player(timeline, synth, observer, clock);
    player.start({1, false, speed, 0.0, {}, false});
    player.join();
    return {synth.first_calls(),   due_moments(list, speed, observer),
            observer.done(),       observer.sent(),
            observer.pass_start(), observer.cpu_used(),
            observer.wall()};
}

void print_run(const char* what, const EventList& list, double speed, const RunResult& run) {
    std::vector<double> late;
    for (std::size_t k = 0; k < list.size(); ++k)
        late.push_back(ms(run.first_calls[k] - run.due[k]));
    const double length = list.back().time() / speed;
    const double drift = ms(run.first_calls.back() - run.pass_start) - length * 1000.0;
    report(what, late, drift, length, list.size());
    // The drift is the sum of the lateness up to each hand-over, which the timing model does not
    // make up; the replay time after it is not part of the next delay.
    std::vector<double> replay_ms;
    double replay_total = 0;
    for (std::size_t k = 0; k < list.size(); ++k) {
        replay_ms.push_back(ms(run.done[k] - run.first_calls[k]));
        replay_total += replay_ms.back();
    }
    const Figures f = summarise(replay_ms);
    std::printf("%-34s %5zu records  replay time median %.3f ms  p99 %.3f ms  total %.3f ms\n", "",
                list.size(), f.median, f.p99, replay_total);
    // The same by kind of record: a click is a move and a button, a key may look up the
    // keyboard's state first.
    for (const auto& [type, name] :
         {std::pair{EventType::MouseMove, "moves"}, std::pair{EventType::MouseClick, "clicks"},
          std::pair{EventType::KeyPress, "key presses"},
          std::pair{EventType::KeyRelease, "key releases"}}) {
        std::vector<double> of_type;
        for (std::size_t k = 0; k < list.size(); ++k)
            if (list[k].type() == type) of_type.push_back(replay_ms[k]);
        if (of_type.empty()) continue;
        const Figures t = summarise(of_type);
        std::printf("%-34s %5zu %-13s replay time median %.3f ms  p99 %.3f ms\n", "",
                    of_type.size(), name, t.median, t.p99);
    }
    // Where the replay time goes: up to the hand-over of the input, and from there until the
    // synthesiser's call returns (on X11, the server often runs on this core meanwhile).
    std::vector<double> to_sent, after_sent;
    for (std::size_t k = 0; k < list.size(); ++k) {
        to_sent.push_back(ms(run.sent[k] - run.due[k]));
        after_sent.push_back(ms(run.done[k] - run.sent[k]));
    }
    const Figures ts = summarise(to_sent), as = summarise(after_sent);
    std::printf(
        "%-34s input handed over: lateness median %.3f ms  p99 %.3f ms;  call returned "
        "after it: median %.3f ms  p99 %.3f ms\n",
        "", ts.median, ts.p99, as.median, as.p99);
    const double cpu_ms = std::chrono::duration<double, std::milli>(run.cpu).count();
    std::printf("%-34s playback thread CPU %.1f ms over %.2f s: %.2f %% of a core\n", "", cpu_ms,
                ms(run.wall) / 1000.0, 100.0 * cpu_ms / ms(run.wall));
}

#ifdef VO_BENCH_WITH_PLATFORM
void run_x11(const EventList& list, double speed, Timer timer) {
    std::mutex mutex;
    std::vector<std::pair<EventType, SteadyClock::time_point>> seen;
    auto note = [&](EventType type, SteadyClock::time_point when) {
        std::lock_guard lock(mutex);
        seen.emplace_back(type, when);
    };
    platform::ListenerCallbacks callbacks;
    callbacks.on_move = [&](const platform::MoveEvent& e) { note(EventType::MouseMove, e.when); };
    callbacks.on_click = [&](const platform::ClickEvent& e) {
        note(EventType::MouseClick, e.when);
    };
    callbacks.on_key_press = [&](const platform::KeyEvent& e) {
        note(EventType::KeyPress, e.when);
    };
    callbacks.on_key_release = [&](const platform::KeyEvent& e) {
        note(EventType::KeyRelease, e.when);
    };
    auto listener = platform::create_input_listener(std::move(callbacks));
    auto synth = platform::create_input_synthesizer();
    listener->start();
    synth->move_pointer(10, 10);  // a known start, away from the first target
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    {
        std::lock_guard lock(mutex);
        seen.clear();
    }
    const RunResult run = replay(list, speed, timer, *synth);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    listener->stop();
    print_run("x11 synthesiser (calls)", list, speed, run);

    // Match each record with the next event of its kind (a click also moves the pointer).
    std::lock_guard lock(mutex);
    std::vector<double> late;
    std::size_t j = 0;
    SteadyClock::time_point last_arrival;
    for (std::size_t k = 0; k < list.size(); ++k) {
        while (j < seen.size() && seen[j].first != list[k].type()) ++j;
        if (j == seen.size()) {
            std::printf("x11 listener: record %zu never arrived; no arrival figures\n", k);
            return;
        }
        last_arrival = seen[j++].second;
        late.push_back(ms(last_arrival - run.due[k]));
    }
    const double length = list.back().time() / speed;
    const double drift = ms(last_arrival - run.pass_start) - length * 1000.0;
    report("x11 listener (arrivals, 1 ms res.)", late, drift, length, list.size());
}
#endif

}  // namespace

int main(int argc, char** argv) {
    int records = 2000;
    double speed = 1.0;
    unsigned seed = 7;
    int gap = 0;
    Timer timer = Timer::high_resolution;
#ifdef VO_BENCH_WITH_PLATFORM
    std::string mode = std::getenv("DISPLAY") ? "both" : "fake";
#else
    std::string mode = "fake";
#endif
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        if (arg == "--records" && value) {
            records = std::max(2, std::atoi(value));
            ++i;
        } else if (arg == "--speed" && value) {
            speed = std::max(0.1, std::atof(value));
            ++i;
        } else if (arg == "--mode" && value) {
            mode = value;
            ++i;
        } else if (arg == "--gap-ms" && value) {
            gap = std::max(0, std::atoi(value));
            ++i;
        } else if (arg == "--timer" && value &&
                   (std::strcmp(value, "high-resolution") == 0 ||
                    std::strcmp(value, "system-period") == 0)) {
            timer = std::strcmp(value, "system-period") == 0 ? Timer::system_period
                                                             : Timer::high_resolution;
            ++i;
        } else if (arg == "--seed" && value) {
            seed = static_cast<unsigned>(std::atoi(value));
            ++i;
        } else {
            std::fprintf(stderr,
                         "usage: %s [--records N] [--speed S] [--mode fake|x11|both] [--seed N]\n"
                         "       [--gap-ms N] [--timer high-resolution|system-period]\n",
                         argv[0]);
            return 2;
        }
    }
    const EventList list = make_timeline(records, seed, gap);
    const std::string gaps = gap > 0 ? std::to_string(gap) : "1-59";
    const bool plain = SteadyPlaybackClock(timer).timer() == Timer::system_period;
    std::printf("timeline: %d records, gaps %s ms, %.1f s at speed %.2f; %s timer\n", records,
                gaps.c_str(), list.back().time(), speed,
                plain ? "plain (1 ms system period)" : "high-resolution");

    if (mode == "fake" || mode == "both") {
        vo::testing::FakeSynthesizer fake;
        print_run("fake synthesiser", list, speed, replay(list, speed, timer, fake));
    }
    if (mode == "x11" || mode == "both") {
#ifdef VO_BENCH_WITH_PLATFORM
        try {
            run_x11(list, speed, timer);
        } catch (const std::exception& e) {
            std::printf("x11: %s\n", e.what());
            return 1;
        }
#else
        std::printf("x11: this build has no platform back end\n");
        return 1;
#endif
    }
    return 0;
}
