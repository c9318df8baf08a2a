// Keeping the screen at a press while recording, and looking at it again before the press on
// replay, on the real screen:
//  - capture: a press handed to PressCapture until its record carries the picture and the
//    window (grab, window lookup, PNG, base64, the record rebuilt), per press;
//  - look: ScreenGuard::look for a press whose picture matches (grab, decode, compare), which
//    is what a matching press adds to a replay;
//  - file growth per press.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "input/press_capture.h"
#include "platform/screen_probe.h"
#include "playback/screen_guard.h"

namespace {

using Clock = std::chrono::steady_clock;

double ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

double percentile(std::vector<double> v, double p) {
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<std::size_t>(p / 100.0 * (v.size() - 1) + 0.5))];
}

}  // namespace

int main(int argc, char** argv) {
    const int presses = argc > 1 ? std::max(1, std::atoi(argv[1])) : 500;
    vo::Timeline timeline;
    for (int i = 0; i < presses; ++i)
        timeline.append(vo::MacroEvent::click(i * 0.1, 100 + (i * 37) % 600, 100 + (i * 53) % 400,
                                              "left", true));
    const vo::ScreenProbeFactory factory = [] { return vo::platform::create_screen_probe(); };

    // One press at a time, so that each one's cost is seen alone.
    std::vector<double> capture;
    {
        vo::PressCapture keeper(timeline, factory);
        keeper.start();
        for (int i = 0; i < presses; ++i) {
            const auto record = *timeline.at(static_cast<std::size_t>(i));
            const auto began = Clock::now();
            keeper.press(static_cast<std::size_t>(i), record.x(), record.y(), began);
            while (!timeline.at(static_cast<std::size_t>(i))->has("screen")) {
                if (Clock::now() - began > std::chrono::seconds(5)) {
                    std::fprintf(stderr, "press %d got no picture\n", i);
                    return 1;
                }
                std::this_thread::sleep_for(std::chrono::microseconds(20));
            }
            capture.push_back(ms(Clock::now() - began));
        }
        keeper.finish();
    }
    std::size_t plain = 0, pictured = 0;
    for (int i = 0; i < presses; ++i) {
        const auto record = *timeline.at(static_cast<std::size_t>(i));
        pictured += record.to_json().dump(2).size();
        plain += vo::MacroEvent::click(0.1, record.get_int("x").value_or(0),
                                       record.get_int("y").value_or(0), "left", true)
                     .to_json()
                     .dump(2)
                     .size();
    }

    std::vector<double> look;
    vo::ScreenGuard guard;
    guard.set_factory(factory);
    const vo::ScreenGuardOptions options{true, true, 10.0};
    int matched = 0;
    for (int i = 0; i < presses; ++i) {
        const auto record = *timeline.at(static_cast<std::size_t>(i));
        const auto began = Clock::now();
        const auto seen = guard.look(record, options);
        look.push_back(ms(Clock::now() - began));
        matched += seen.matches ? 1 : 0;
    }

    std::printf("capture per press (%d presses): median %.3f ms, p99 %.3f ms, max %.3f ms\n",
                presses, percentile(capture, 50), percentile(capture, 99),
                *std::max_element(capture.begin(), capture.end()));
    std::printf("file growth per press: %.0f bytes (indented JSON)\n",
                double(pictured - plain) / presses);
    std::printf("look before a matching press: median %.3f ms, p99 %.3f ms (%d/%d matched)\n",
                percentile(look, 50), percentile(look, 99), matched, presses);
    return matched == presses ? 0 : 1;
}
