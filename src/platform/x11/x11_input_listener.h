#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/input_listener.h"
#include "platform/x11/event_decoder.h"
#include "platform/x11/key_lookup.h"
#include "platform/x11/recorded_position.h"
#include "platform/x11/server_link.h"
#include "platform/x11/x11_connection.h"

namespace vo::platform::x11 {

// Listens through an XRecord context: a control connection creates and disables it, a data
// connection blocks in XRecordEnableContext on the listener's thread.
class X11InputListener : public InputListener {
public:
    explicit X11InputListener(ListenerCallbacks callbacks);
    ~X11InputListener() override;

    void start() override;
    // Called from one of its own callbacks, it only ends the delivery; the thread is joined by
    // the next start(), stop() or the destructor.
    void stop() override;

private:
    enum class State { Idle, Starting, Running, Ended };

    friend struct RecordProc;
    void on_record(int category, const unsigned char* data, std::size_t size);
    void run();
    void release();
    bool wants_keys() const;
    // Checks recorded positions on a server with several heads (see RecordedPosition).
    void watch_heads(const std::string& display_name);

    ListenerCallbacks callbacks_;
    std::mutex mutex_;  // start() and stop()
    std::unique_ptr<X11Connection> control_;
    std::unique_ptr<X11Connection> data_;
    std::unique_ptr<KeyLookup> lookup_;
    std::shared_ptr<ServerLink> link_;
    bool watching_motion_ = false;
    // Asks for the pointer's position from the listener's thread.
    std::unique_ptr<X11Connection> pointer_;
    std::unique_ptr<RecordedPosition> positions_;
    std::unique_ptr<EventDecoder> decoder_;
    unsigned long context_ = 0;
    std::thread thread_;
    std::atomic<bool> stopping_{false};

    std::mutex state_mutex_;
    std::condition_variable state_changed_;
    State state_ = State::Idle;
};

}  // namespace vo::platform::x11
