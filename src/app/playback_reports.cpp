#include "app/playback_reports.h"

#include <QMetaObject>
#include <utility>

namespace vo {

PlaybackReports::PlaybackReports(Handlers handlers, QObject* parent)
    : QObject(parent), handlers_(std::move(handlers)) {
    timer_.setSingleShot(true);
    connect(&timer_, &QTimer::timeout, this, [this] { deliver(); });
}

void PlaybackReports::on_pass_started(std::int64_t pass, const std::string& label) {
    std::lock_guard lock(mutex_);
    latest_.pass = pass;
    latest_.pass_label = label;
    post_locked();
}

void PlaybackReports::on_record_replayed(std::size_t replayed, std::size_t total,
                                         const std::string& label) {
    std::lock_guard lock(mutex_);
    latest_.progress = true;
    latest_.replayed = replayed;
    latest_.total = total;
    latest_.progress_label = label;
    post_locked();
}

void PlaybackReports::on_finished() {
    std::lock_guard lock(mutex_);
    // What the ended playback reported last is of no use any more.
    latest_ = Latest{};
    latest_.finished = true;
    // Posted even when a delivery is already on its way: that one may be held back.
    posted_ = true;
    QMetaObject::invokeMethod(
        this, [this] { deliver(); }, Qt::QueuedConnection);
}

void PlaybackReports::on_guard_paused(const GuardPause& why) {
    QMetaObject::invokeMethod(
        this,
        [this, why] {
            if (handlers_.guard_paused) handlers_.guard_paused(why);
        },
        Qt::QueuedConnection);
}

void PlaybackReports::post_locked() {
    if (posted_) return;
    posted_ = true;
    QMetaObject::invokeMethod(
        this, [this] { deliver(); }, Qt::QueuedConnection);
}

void PlaybackReports::deliver() {
    Latest latest;
    {
        std::lock_guard lock(mutex_);
        if (!latest_.finished && since_shown_.isValid()) {
            const auto waited = since_shown_.elapsed();
            if (waited < min_interval_ms) {
                timer_.start(static_cast<int>(min_interval_ms - waited));
                return;  // still posted: later reports only update latest_
            }
        }
        latest = std::exchange(latest_, Latest{});
        posted_ = false;
    }
    if (!latest.finished && latest.pass == 0 && !latest.progress) return;
    since_shown_.start();
    // Whatever follows the end belongs to a playback started since.
    if (latest.finished) {
        shown_pass_ = 0;
        if (handlers_.finished) handlers_.finished();
    }
    if (latest.pass != 0 && latest.pass != shown_pass_) {
        shown_pass_ = latest.pass;
        if (handlers_.pass) handlers_.pass(QString::fromStdString(latest.pass_label));
    }
    if (latest.progress && handlers_.progress) {
        const double fraction =
            latest.total ? static_cast<double>(latest.replayed) / static_cast<double>(latest.total)
                         : 0.0;
        handlers_.progress(fraction, QStringLiteral("Evento %1/%2 — %3")
                                         .arg(latest.replayed)
                                         .arg(latest.total)
                                         .arg(QString::fromStdString(latest.progress_label)));
    }
}

}  // namespace vo
