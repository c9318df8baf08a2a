#include "app/file_job.h"

#include <QMetaObject>

namespace vo {

namespace {
constexpr int kTickMs = 50;
}

FileJob::FileJob(QObject* parent) : QObject(parent) {
    ticker_.setInterval(kTickMs);
    connect(&ticker_, &QTimer::timeout, this, [this] {
        if (++ticks_ * kTickMs >= kShowAfterMs) emit progress(caption_, progress_.fraction());
    });
}

FileJob::~FileJob() {
    if (thread_.joinable()) thread_.join();
}

void FileJob::start(const QString& caption, std::function<void(FileProgress&)> work,
                    std::function<void(std::exception_ptr)> done) {
    if (thread_.joinable()) thread_.join();
    running_ = true;
    caption_ = caption;
    progress_.report(0.0, 1.0, 0, 1);
    ticks_ = 0;
    ticker_.start();
    done_ = std::move(done);
    thread_ = std::thread([this, work = std::move(work)] {
        std::exception_ptr error;
        try {
            work(progress_);
        } catch (...) {
            error = std::current_exception();
        }
        // Dropped with this object if it is gone by then.
        QMetaObject::invokeMethod(
            this, [this, error] { hand_over(error); }, Qt::QueuedConnection);
    });
}

void FileJob::hand_over(std::exception_ptr error) {
    thread_.join();
    ticker_.stop();
    running_ = false;
    auto done = std::move(done_);
    auto next = std::move(next_);
    next_.clear();
    if (done) done(error);
    emit finished();
    for (auto& fn : next) fn();
}

void FileJob::when_done(std::function<void()> next) {
    if (!running_) {
        next();
        return;
    }
    next_.push_back(std::move(next));
}

}  // namespace vo
