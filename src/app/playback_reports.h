#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>

#include "playback/playback_observer.h"

namespace vo {

// Hands a playback's reports to the UI thread, coalesced. A player replaying records that take
// no time reports far more often than a window can show, and a post per report would drown the
// UI thread and pile up in memory; so only the latest pass and progress are kept, at most one
// delivery waits at a time, and they are shown at most about 30 times a second. The end of a
// playback is handed on at once.
class PlaybackReports final : public QObject, public PlaybackObserver {
public:
    struct Handlers {
        // A pass has begun: "Loop 2/3".
        std::function<void(const QString& label)> pass;
        std::function<void(double fraction, const QString& text)> progress;
        std::function<void()> finished;
        // A guard paused the replay.
        std::function<void(const GuardPause& why)> guard_paused;
    };
    // The shortest time between two shown reports.
    static constexpr int min_interval_ms = 33;

    explicit PlaybackReports(Handlers handlers, QObject* parent = nullptr);

    // Playback thread.
    void on_pass_started(std::int64_t pass, const std::string& label) override;
    void on_record_replayed(std::size_t replayed, std::size_t total,
                            const std::string& label) override;
    void on_finished() override;
    // Any thread; handed on at once, never coalesced.
    void on_guard_paused(const GuardPause& why) override;

private:
    struct Latest {
        std::int64_t pass = 0;  // 0: no pass reported since the last delivery
        std::string pass_label;
        bool progress = false;
        std::size_t replayed = 0, total = 0;
        std::string progress_label;
        bool finished = false;
    };
    // Any thread, with mutex_ held: makes sure a delivery is on its way.
    void post_locked();
    // UI thread.
    void deliver();

    Handlers handlers_;
    std::mutex mutex_;
    Latest latest_;
    bool posted_ = false;

    // UI thread only.
    std::int64_t shown_pass_ = 0;
    QElapsedTimer since_shown_;
    QTimer timer_;
};

}  // namespace vo
