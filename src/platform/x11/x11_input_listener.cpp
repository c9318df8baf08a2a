#include "platform/x11/x11_input_listener.h"

#include <X11/Xlib.h>
#include <X11/Xproto.h>
#include <X11/extensions/Xinerama.h>
#include <X11/extensions/record.h>

#include <chrono>
#include <vector>

#include "platform/platform_error.h"

namespace vo::platform::x11 {
namespace {

using namespace std::chrono_literals;

constexpr auto kStartTimeout = 5s;

const char* const kCannotRecord = "Não foi possível iniciar a captura de entrada do servidor X.";

}  // namespace

// XRecord's callback, forwarding to the listener it was enabled for.
struct RecordProc {
    static void call(XPointer closure, XRecordInterceptData* data) {
        auto* self = reinterpret_cast<X11InputListener*>(closure);
        self->on_record(data->category, data->data, static_cast<std::size_t>(data->data_len) * 4);
        XRecordFreeData(data);
    }
};

X11InputListener::X11InputListener(ListenerCallbacks callbacks)
    : callbacks_(std::move(callbacks)) {}

X11InputListener::~X11InputListener() {
    if (thread_.joinable() && thread_.get_id() == std::this_thread::get_id()) {
        // Destroyed from its own callback: the thread cannot join itself.
        stopping_ = true;
        thread_.detach();
        return;
    }
    stop();
}

bool X11InputListener::wants_keys() const {
    return callbacks_.on_key_press || callbacks_.on_key_release;
}

void X11InputListener::start() {
    std::lock_guard lock(mutex_);
    if (thread_.joinable()) {
        if (!stopping_) return;  // already running
        release();               // stopped from a callback: finish that stop first
    }
    const bool keys = wants_keys();
    const bool buttons = callbacks_.on_click || callbacks_.on_scroll;
    const bool motion = static_cast<bool>(callbacks_.on_move);
    if (!keys && !buttons && !motion) return;  // nothing to watch

    const std::string name = X11Connection::default_display_name();
    try {
        control_ = std::make_unique<X11Connection>(name);
        int major = 0, minor = 0;
        if (!XRecordQueryVersion(control_->get(), &major, &minor))
            throw PlatformError("O servidor X não tem a extensão RECORD.");
        data_ = std::make_unique<X11Connection>(name);
        if (keys) lookup_ = std::make_unique<KeyLookup>(name, callbacks_.exact_keys);
        link_ = ServerLink::acquire(name);
        if (motion) {
            link_->watch_motion(true);
            watching_motion_ = true;
        }
        if (buttons || motion) watch_heads(name);
        decoder_ = std::make_unique<EventDecoder>(callbacks_, lookup_.get(), link_->clock(),
                                                  positions_.get());

        // Only the kinds of event the callbacks want: pointer motion is by far the busiest.
        std::vector<XRecordRange*> ranges;
        auto add_range = [&ranges](unsigned char first, unsigned char last) {
            XRecordRange* range = XRecordAllocRange();
            if (range == nullptr) return;
            range->device_events.first = first;
            range->device_events.last = last;
            ranges.push_back(range);
        };
        if (keys) add_range(KeyPress, KeyRelease);
        if (buttons) add_range(ButtonPress, ButtonRelease);
        if (motion) add_range(MotionNotify, MotionNotify);
        XRecordClientSpec clients = XRecordAllClients;
        if (!ranges.empty())
            context_ = XRecordCreateContext(control_->get(), 0, &clients, 1, ranges.data(),
                                            static_cast<int>(ranges.size()));
        for (XRecordRange* range : ranges) XFree(range);
        XSync(control_->get(), False);
        if (context_ == 0) throw PlatformError(kCannotRecord);

        {
            std::lock_guard state_lock(state_mutex_);
            state_ = State::Starting;
        }
        stopping_ = false;
        thread_ = std::thread([this] { run(); });

        // Events are captured once start() returns: wait for the server to begin.
        std::unique_lock state_lock(state_mutex_);
        const bool settled = state_changed_.wait_for(state_lock, kStartTimeout,
                                                     [this] { return state_ != State::Starting; });
        if (!settled || state_ != State::Running) throw PlatformError(kCannotRecord);
    } catch (...) {
        release();
        throw;
    }
}

void X11InputListener::watch_heads(const std::string& display_name) {
    Display* dpy = control_->get();
    int event_base = 0, error_base = 0;
    if (!XineramaQueryExtension(dpy, &event_base, &error_base) || !XineramaIsActive(dpy)) return;
    int count = 0;
    XineramaScreenInfo* screens = XineramaQueryScreens(dpy, &count);
    std::vector<RecordedPosition::Head> heads;
    for (int i = 0; i < count; ++i)
        heads.push_back({screens[i].x_org, screens[i].y_org, screens[i].width, screens[i].height});
    if (screens) XFree(screens);
    auto positions = std::make_unique<RecordedPosition>(std::move(heads), [this] {
        std::optional<RecordedPosition::Point> at;
        if (!pointer_ || pointer_->lost()) return at;
        Display* query = pointer_->get();
        Window root = 0, child = 0;
        int root_x = 0, root_y = 0, win_x = 0, win_y = 0;
        unsigned mask = 0;
        if (XQueryPointer(query, DefaultRootWindow(query), &root, &child, &root_x, &root_y, &win_x,
                          &win_y, &mask))
            at = RecordedPosition::Point{root_x, root_y};
        return at;
    });
    if (!positions->needed()) return;
    pointer_ = std::make_unique<X11Connection>(display_name);
    positions_ = std::move(positions);
}

void X11InputListener::run() {
    XRecordEnableContext(data_->get(), context_, &RecordProc::call,
                         reinterpret_cast<XPointer>(this));
    std::lock_guard lock(state_mutex_);
    state_ = State::Ended;
    state_changed_.notify_all();
}

void X11InputListener::on_record(int category, const unsigned char* data, std::size_t size) {
    const auto received = Clock::now();
    if (category == XRecordStartOfData) {
        std::lock_guard lock(state_mutex_);
        state_ = State::Running;
        state_changed_.notify_all();
    } else if (category == XRecordFromServer && !stopping_) {
        decoder_->decode(data, size, received);
    }
}

void X11InputListener::stop() {
    if (thread_.joinable() && thread_.get_id() == std::this_thread::get_id()) {
        stopping_ = true;
        XRecordDisableContext(control_->get(), context_);
        XFlush(control_->get());
        return;
    }
    std::lock_guard lock(mutex_);
    release();
}

void X11InputListener::release() {
    stopping_ = true;
    if (thread_.joinable()) {
        // The flush matters: without it the thread stays blocked in XRecordEnableContext.
        XRecordDisableContext(control_->get(), context_);
        XSync(control_->get(), False);
        thread_.join();
    }
    if (control_ && context_ != 0) {
        XRecordFreeContext(control_->get(), context_);
        XSync(control_->get(), False);
    }
    context_ = 0;
    decoder_.reset();
    positions_.reset();
    pointer_.reset();
    lookup_.reset();
    data_.reset();
    control_.reset();
    if (link_ && watching_motion_) link_->watch_motion(false);
    watching_motion_ = false;
    link_.reset();
    std::lock_guard state_lock(state_mutex_);
    state_ = State::Idle;
}

}  // namespace vo::platform::x11
