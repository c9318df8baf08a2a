#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/input_listener.h"
#include "platform/input_synthesizer.h"
#include "platform/win32/key_translator.h"
#include "platform/win32/win32_input_listener.h"
#include "platform/win32/windows_api.h"
#include "playback/dispatcher.h"
#include "sent_moments.h"

namespace vo::platform {
namespace {

using namespace std::chrono_literals;

// Every event a listener delivers, as one line of text, in arrival order.
class Capture {
public:
    ListenerCallbacks callbacks() {
        ListenerCallbacks c;
        c.on_move = [this](const MoveEvent& e) {
            add("move " + std::to_string(e.x) + " " + std::to_string(e.y));
        };
        c.on_click = [this](const ClickEvent& e) {
            add("click " + e.button + (e.pressed ? " down " : " up ") + std::to_string(e.x) + " " +
                std::to_string(e.y));
        };
        c.on_scroll = [this](const ScrollEvent& e) {
            add("scroll " + std::to_string(e.dx) + " " + std::to_string(e.dy));
        };
        c.on_key_press = [this](const KeyEvent& e) { add("press " + _key_to_str(e.key)); };
        c.on_key_release = [this](const KeyEvent& e) { add("release " + _key_to_str(e.key)); };
        return c;
    }

    // Waits until at least `count` lines arrived (or a generous timeout), then returns them all.
    std::vector<std::string> wait_for(std::size_t count, std::chrono::milliseconds limit = 10s) {
        std::unique_lock lock(mutex_);
        arrived_.wait_for(lock, limit, [&] { return lines_.size() >= count; });
        return lines_;
    }

    std::vector<std::string> lines() {
        std::lock_guard lock(mutex_);
        return lines_;
    }

    void clear() {
        std::lock_guard lock(mutex_);
        lines_.clear();
    }

private:
    void add(std::string line) {
        {
            std::lock_guard lock(mutex_);
            lines_.push_back(std::move(line));
        }
        arrived_.notify_all();
    }

    std::mutex mutex_;
    std::condition_variable arrived_;
    std::vector<std::string> lines_;
};

struct Screen {
    int left, top, width, height;
};

Screen virtual_screen() {
    return {GetSystemMetrics(SM_XVIRTUALSCREEN), GetSystemMetrics(SM_YVIRTUALSCREEN),
            GetSystemMetrics(SM_CXVIRTUALSCREEN), GetSystemMetrics(SM_CYVIRTUALSCREEN)};
}

std::string at(int x, int y) {
    return " " + std::to_string(x) + " " + std::to_string(y);
}

class Win32LoopbackTest : public ::testing::Test {
protected:
    void SetUp() override {
        synth_ = create_input_synthesizer();
        listener_ = create_input_listener(capture_.callbacks());
        listener_->start();
    }
    void TearDown() override { listener_->stop(); }

    void tap(const Key& key) {
        ASSERT_TRUE(synth_->key(key, true)) << _key_to_str(key);
        ASSERT_TRUE(synth_->key(key, false)) << _key_to_str(key);
    }

    Capture capture_;
    std::unique_ptr<InputSynthesizer> synth_;
    std::unique_ptr<InputListener> listener_;
};

TEST_F(Win32LoopbackTest, MovesLandOnTheExactPixelAcrossTheVirtualDesktop) {
    const Screen s = virtual_screen();
    ASSERT_GT(s.width, 1);
    const std::vector<std::pair<int, int>> points{
        {s.left + 1, s.top + 1},
        {s.left + s.width - 1, s.top + s.height - 1},
        {s.left, s.top},
        {s.left + s.width / 2, s.top + s.height / 2},
        {s.left + 123, s.top + 457},
        {s.left + s.width / 3 + 1, s.top + s.height / 7 + 3},
    };
    std::vector<std::string> expected;
    for (auto [x, y] : points) {
        synth_->move_pointer(x, y);
        expected.push_back("move" + at(x, y));
    }
    EXPECT_EQ(capture_.wait_for(expected.size()), expected);
}

TEST_F(Win32LoopbackTest, ButtonsAndWheelArriveInOrderWithTheirNames) {
    synth_->move_pointer(300, 400);
    std::vector<std::string> expected{"move 300 400"};
    for (const char* name : {"left", "right", "middle", "x1", "x2"}) {
        synth_->button(name, true);
        synth_->button(name, false);
        expected.push_back(std::string("click ") + name + " down" + at(300, 400));
        expected.push_back(std::string("click ") + name + " up" + at(300, 400));
    }
    // A name the synthesiser lacks acts on the left button.
    synth_->button("button9", true);
    synth_->button("button9", false);
    expected.insert(expected.end(), {"click left down 300 400", "click left up 300 400"});

    synth_->scroll(0, 1);
    synth_->scroll(0, -1);
    synth_->scroll(1, 0);
    synth_->scroll(-1, 0);
    synth_->scroll(0, 2);
    expected.insert(expected.end(), {"scroll 0 1", "scroll 0 -1", "scroll 1 0", "scroll -1 0",
                                     "scroll 0 1", "scroll 0 1"});
    EXPECT_EQ(capture_.wait_for(expected.size()), expected);
}

TEST_F(Win32LoopbackTest, CharactersComeBackAsTheirTexts) {
    struct Row {
        const char* text;
        std::vector<std::string> expected;  // what one press and one release give
    };
    const std::vector<Row> rows{
        {"a", {"press a", "release a"}},
        // Shift is added around the press only, and the release keeps the press's text.
        {"A", {"press Key.shift", "press A", "release Key.shift", "release A"}},
        {"7", {"press 7", "release 7"}},
        {";", {"press ;", "release ;"}},
        {" ", {"press  ", "release  "}},
        // Not on the layout here: typed as Unicode packets.
        {"ç", {"press ç", "release ç"}},
        {"€", {"press €", "release €"}},
        {"Ж", {"press Ж", "release Ж"}},
        {"😀", {"press 😀", "release 😀"}},
    };
    std::vector<std::string> expected;
    for (const Row& row : rows) {
        tap(Key::character(row.text));
        expected.insert(expected.end(), row.expected.begin(), row.expected.end());
    }
    EXPECT_EQ(capture_.wait_for(expected.size()), expected);
}

TEST_F(Win32LoopbackTest, ControlAndAltAreNotPartOfTheCharacter) {
    const Key ctrl = Key::special(SpecialKey::CtrlL);
    const Key alt_gr = Key::special(SpecialKey::AltR);
    ASSERT_TRUE(synth_->key(ctrl, true));
    tap(Key::character("a"));
    ASSERT_TRUE(synth_->key(ctrl, false));
    ASSERT_TRUE(synth_->key(alt_gr, true));
    tap(Key::character("q"));
    ASSERT_TRUE(synth_->key(alt_gr, false));
    const std::vector<std::string> expected{"press Key.ctrl_l",   "press a",          "release a",
                                            "release Key.ctrl_l", "press Key.alt_r",  "press q",
                                            "release q",          "release Key.alt_r"};
    EXPECT_EQ(capture_.wait_for(expected.size()), expected);
}

TEST_F(Win32LoopbackTest, CapsLockIsCompensatedWhenTyping) {
    const Key caps = Key::special(SpecialKey::CapsLock);
    tap(caps);
    tap(Key::character("a"));
    tap(Key::character("A"));
    tap(Key::character("7"));
    tap(caps);
    const std::vector<std::string> expected{
        "press Key.caps_lock", "release Key.caps_lock",
        // With Caps Lock on, a small letter needs Shift.
        "press Key.shift", "press a", "release Key.shift", "release a", "press A", "release A",
        "press 7", "release 7", "press Key.caps_lock", "release Key.caps_lock"};
    EXPECT_EQ(capture_.wait_for(expected.size()), expected);
}

TEST_F(Win32LoopbackTest, WheelFractionsAddUpToWholeSteps) {
    const auto wheel = [](DWORD flags, int delta) {
        INPUT input{};
        input.type = INPUT_MOUSE;
        input.mi.dwFlags = flags;
        input.mi.mouseData = static_cast<DWORD>(delta);
        ASSERT_EQ(SendInput(1, &input, sizeof input), 1u);
    };
    synth_->move_pointer(640, 480);
    wheel(MOUSEEVENTF_WHEEL, 60);
    wheel(MOUSEEVENTF_WHEEL, 60);    // one step up
    wheel(MOUSEEVENTF_WHEEL, -240);  // two down at once
    wheel(MOUSEEVENTF_HWHEEL, 40);
    wheel(MOUSEEVENTF_HWHEEL, 40);
    wheel(MOUSEEVENTF_HWHEEL, 40);    // one step right
    wheel(MOUSEEVENTF_HWHEEL, -100);  // not yet a step
    const std::vector<std::string> expected{"move 640 480", "scroll 0 1", "scroll 0 -2",
                                            "scroll 1 0"};
    EXPECT_EQ(capture_.wait_for(expected.size()), expected);
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(capture_.lines(), expected);
}

// Event times are the hooks' own stamps, on the steady clock: between the injection and the
// callback.
TEST(Win32Listener, EventTimesAreTakenWhenTheHookRuns) {
    std::mutex mutex;
    std::condition_variable done;
    std::vector<std::pair<Clock::time_point, Clock::time_point>> seen;  // stamp, delivery
    const auto note = [&](Clock::time_point when) {
        std::lock_guard lock(mutex);
        seen.emplace_back(when, Clock::now());
        done.notify_all();
    };
    ListenerCallbacks callbacks;
    callbacks.on_move = [&](const MoveEvent& e) { note(e.when); };
    callbacks.on_key_press = [&](const KeyEvent& e) { note(e.when); };
    const std::unique_ptr<InputListener> listener = create_input_listener(callbacks);
    listener->start();
    const std::unique_ptr<InputSynthesizer> synth = create_input_synthesizer();
    for (int i = 0; i < 5; ++i) {
        std::unique_lock lock(mutex);
        const std::size_t before = seen.size();
        const Clock::time_point injected = Clock::now();
        lock.unlock();
        if (i % 2) {
            synth->key(Key::character("w"), true);
            synth->key(Key::character("w"), false);
        } else {
            synth->move_pointer(500 + i, 500);
        }
        lock.lock();
        ASSERT_TRUE(done.wait_for(lock, 5s, [&] { return seen.size() > before; }));
        EXPECT_LE(injected, seen[before].first) << i;
        EXPECT_LE(seen[before].first, seen[before].second) << i;
    }
    listener->stop();
}

TEST_F(Win32LoopbackTest, EverySpecialKeyNameComesBackAsItsWrittenName) {
    std::vector<std::string> expected;
    const auto add = [&](std::string_view name, std::string_view written) {
        const std::optional<Key> key = key_from_str("Key." + std::string(name));
        ASSERT_TRUE(key) << name;
        tap(*key);
        // Space yields a character on every layout, so it is recorded as " ".
        const std::string text = written == "space" ? " " : "Key." + std::string(written);
        expected.push_back("press " + text);
        expected.push_back("release " + text);
    };
    // AltGr comes back as Right Alt where the layout has none (the test's US layout).
    const bool alt_gr = win32::KeyTranslator::has_alt_gr(GetKeyboardLayout(0));
    for (SpecialKey key : all_special_keys()) {
        // The US layout has no dead keys to press.
        if (is_dead_key(key)) continue;
        if (key == SpecialKey::AltGr) {
            add("alt_gr", alt_gr ? "alt_gr" : "alt_r");
            continue;
        }
        add(special_key_name(key), special_key_name(key));
        // Locks twice, to leave them as they were.
        if (key == SpecialKey::CapsLock || key == SpecialKey::NumLock ||
            key == SpecialKey::ScrollLock)
            add(special_key_name(key), special_key_name(key));
    }
    for (auto [alias, written] : {std::pair{"shift_l", "shift"}, std::pair{"ctrl", "ctrl_l"},
                                  std::pair{"alt", "alt_l"}, std::pair{"cmd_l", "cmd"}})
        add(alias, written);
    EXPECT_EQ(capture_.wait_for(expected.size()), expected);
}

TEST_F(Win32LoopbackTest, BareKeyCodesReplayAndUntypableKeysAreRefused) {
    tap(Key::code(VK_BROWSER_HOME, CodePlatform::Windows));
    EXPECT_FALSE(synth_->key(Key::character("ab"), true));
    EXPECT_FALSE(synth_->key(Key::character(""), true));
    EXPECT_FALSE(synth_->key(Key::character("\xff"), true));  // not UTF-8
    EXPECT_FALSE(synth_->key(Key::code(0, CodePlatform::Windows), true));
    EXPECT_FALSE(synth_->key(Key::code(4000, CodePlatform::Windows), true));
    tap(Key::character("z"));  // marks the end: nothing refused arrived in between
    const std::vector<std::string> expected{"press <win:172>", "release <win:172>", "press z",
                                            "release z"};
    EXPECT_EQ(capture_.wait_for(expected.size()), expected);
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(capture_.lines(), expected);
}

// The US layout has no dead keys: a recorded dead key and letter come out as the character they
// composed (a Unicode packet), the accent alone where they compose nothing.
TEST_F(Win32LoopbackTest, ADeadKeyTheLayoutLacksTypesWhatItComposed) {
    Dispatcher dispatcher(*synth_);
    const std::pair<const char*, bool> keys[] = {
        {"Key.dead_acute", true},
        {"Key.dead_acute", false},
        {"e", true},
        {"e", false},
        {"Key.dead_tilde", true},
        {"n", true},
        {"Key.dead_tilde", false},
        {"n", false},
        {"Key.dead_acute", true},
        {"Key.dead_acute", false},
        {"q", true},
        {"q", false},
    };
    for (const auto& [text, press] : keys) dispatcher._send_key(text, press);
    const std::vector<std::string> expected{"press é", "release é", "press ñ", "release ñ",
                                            "press ´", "release ´", "press q", "release q"};
    EXPECT_EQ(capture_.wait_for(expected.size()), expected);
    EXPECT_FALSE(dispatcher.holds_anything());
}

TEST_F(Win32LoopbackTest, TwoListenersBothSeeEveryEvent) {
    Capture second;
    const std::unique_ptr<InputListener> other = create_input_listener(second.callbacks());
    other->start();
    synth_->move_pointer(50, 60);
    tap(Key::character("k"));
    const std::vector<std::string> expected{"move 50 60", "press k", "release k"};
    EXPECT_EQ(second.wait_for(expected.size()), expected);
    EXPECT_EQ(capture_.wait_for(expected.size()), expected);
    other->stop();
}

// A window of this process with the focus gets the keys the hooks saw: they pass them on.
TEST_F(Win32LoopbackTest, HooksDoNotSwallowInputMeantForAWindow) {
    static std::vector<WPARAM> keys_seen;
    keys_seen.clear();
    WNDCLASSW window_class{};
    window_class.lpfnWndProc = [](HWND window, UINT message, WPARAM wparam,
                                  LPARAM lparam) -> LRESULT {
        if (message == WM_KEYDOWN) keys_seen.push_back(wparam);
        return DefWindowProcW(window, message, wparam, lparam);
    };
    window_class.hInstance = GetModuleHandleW(nullptr);
    window_class.lpszClassName = L"VoHookProbe";
    RegisterClassW(&window_class);
    HWND window = CreateWindowExW(0, L"VoHookProbe", L"probe", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10,
                                  10, 300, 200, nullptr, nullptr, window_class.hInstance, nullptr);
    ASSERT_TRUE(window);
    SetForegroundWindow(window);
    SetFocus(window);
    const auto pump = [](std::chrono::milliseconds span) {
        const auto end = std::chrono::steady_clock::now() + span;
        MSG msg;
        while (std::chrono::steady_clock::now() < end) {
            while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
                TranslateMessage(&msg);
                DispatchMessageW(&msg);
            }
            std::this_thread::sleep_for(5ms);
        }
    };
    pump(300ms);
    ASSERT_EQ(GetForegroundWindow(), window) << "the probe window did not get the focus";

    tap(Key::character("m"));
    for (int i = 0; i < 40 && keys_seen.empty(); ++i) pump(50ms);
    EXPECT_EQ(keys_seen, std::vector<WPARAM>{'M'});
    EXPECT_EQ(capture_.wait_for(2), (std::vector<std::string>{"press m", "release m"}));
    DestroyWindow(window);
    UnregisterClassW(L"VoHookProbe", window_class.hInstance);
}

TEST_F(Win32LoopbackTest, StartAndStopFiftyTimesThenStillListens) {
    listener_->stop();
    listener_->stop();  // twice is harmless
    for (int i = 0; i < 50; ++i) {
        listener_->start();
        listener_->start();  // so is starting a running listener
        listener_->stop();
    }
    // Stopped: nothing arrives.
    tap(Key::character("s"));
    std::this_thread::sleep_for(300ms);
    EXPECT_TRUE(capture_.lines().empty());

    listener_->start();
    tap(Key::character("t"));
    EXPECT_EQ(capture_.wait_for(2), (std::vector<std::string>{"press t", "release t"}));
}

// With nothing wanted it watches nothing: it starts and stops (again too), its hooks never see an
// event, and input goes on reaching a listener that wants it.
TEST_F(Win32LoopbackTest, AListenerWithoutCallbacksStartsAndStops) {
    win32::Win32InputListener bare({});
    bare.set_hook_timing(true);
    std::vector<std::string> expected;
    const std::vector<std::pair<const char*, int>> rounds{{"n", 211}, {"o", 233}};
    for (auto [text, x] : rounds) {
        ASSERT_NO_THROW(bare.start());
        tap(Key::character(text));
        synth_->move_pointer(x, 247);
        expected.insert(expected.end(), {std::string("press ") + text,
                                         std::string("release ") + text, "move" + at(x, 247)});
        // Past every hook by now: the newest hook, this one, runs first.
        EXPECT_EQ(capture_.wait_for(expected.size()), expected);
        bare.stop();
        EXPECT_TRUE(bare.hook_times_us().empty()) << bare.hook_times_us().size() << " events";
    }
}

TEST(Win32Listener, StopInsideACallbackEndsDeliveryAtOnce) {
    std::unique_ptr<InputListener> listener;
    std::mutex mutex;
    std::condition_variable done;
    int presses = 0;
    ListenerCallbacks callbacks;
    callbacks.on_key_press = [&](const KeyEvent&) {
        listener->stop();
        std::lock_guard lock(mutex);
        ++presses;
        done.notify_all();
    };
    listener = create_input_listener(callbacks);
    listener->start();
    const std::unique_ptr<InputSynthesizer> synth = create_input_synthesizer();
    for (const char* text : {"u", "v"}) {
        synth->key(Key::character(text), true);
        synth->key(Key::character(text), false);
    }
    std::unique_lock lock(mutex);
    done.wait_for(lock, 5s, [&] { return presses > 0; });
    lock.unlock();
    std::this_thread::sleep_for(200ms);
    lock.lock();
    EXPECT_EQ(presses, 1);
    lock.unlock();
    listener->start();  // restartable afterwards
    listener->stop();
}

// stop() from another thread while a callback is itself calling stop(): neither waits forever.
TEST(Win32Listener, StopFromACallbackAndFromOutsideAtOnce) {
    std::unique_ptr<InputListener> listener;
    std::atomic<bool> in_callback = false;
    ListenerCallbacks callbacks;
    callbacks.on_key_press = [&](const KeyEvent&) {
        in_callback = true;
        std::this_thread::sleep_for(100ms);
        listener->stop();
    };
    listener = create_input_listener(callbacks);
    listener->start();
    const std::unique_ptr<InputSynthesizer> synth = create_input_synthesizer();
    synth->key(Key::character("y"), true);
    synth->key(Key::character("y"), false);
    for (int i = 0; i < 500 && !in_callback; ++i) std::this_thread::sleep_for(10ms);
    ASSERT_TRUE(in_callback);
    listener->stop();
    listener->start();
    listener->stop();
}

// A slow callback must not hold up the hook: the system would drop a hook that takes long.
TEST(Win32Listener, SlowCallbacksNeverDelayTheHook) {
    std::mutex mutex;
    std::condition_variable done;
    std::vector<std::string> keys;
    ListenerCallbacks callbacks;
    callbacks.on_key_press = [&](const KeyEvent& e) {
        std::this_thread::sleep_for(150ms);
        std::lock_guard lock(mutex);
        keys.push_back(_key_to_str(e.key));
        done.notify_all();
    };
    win32::Win32InputListener listener(callbacks);
    listener.set_hook_timing(true);
    listener.start();
    const std::unique_ptr<InputSynthesizer> synth = create_input_synthesizer();
    for (const char* text : {"1", "2", "3", "4"}) {
        synth->key(Key::character(text), true);
        synth->key(Key::character(text), false);
    }
    {
        std::unique_lock lock(mutex);
        done.wait_for(lock, 10s, [&] { return keys.size() >= 4; });
        EXPECT_EQ(keys, (std::vector<std::string>{"1", "2", "3", "4"}));
    }
    listener.stop();
    ASSERT_EQ(listener.hook_times_us().size(), 8u);
    for (double us : listener.hook_times_us()) EXPECT_LT(us, 50'000.0);  // callbacks sleep 150 ms
}

// A replay learns from when each action went out.
TEST_F(Win32LoopbackTest, EachActionNotesWhenItWentOut) {
    testing::expect_each_action_notes_when_it_went_out(*synth_);
}

}  // namespace
}  // namespace vo::platform
