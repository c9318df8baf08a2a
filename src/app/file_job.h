#pragma once

#include <QObject>
#include <QTimer>
#include <exception>
#include <functional>
#include <thread>
#include <vector>

#include "storage/file_progress.h"

namespace vo {

// Reads or writes one file on a thread of its own so that the window goes on repainting. Once
// the work has taken kShowAfterMs, progress() is reported every few tens of milliseconds; the
// result is handed over on the UI thread. One job at a time.
class FileJob : public QObject {
    Q_OBJECT

public:
    static constexpr int kShowAfterMs = 200;

    explicit FileJob(QObject* parent = nullptr);
    // Waits for the work; its result is dropped.
    ~FileJob() override;

    bool running() const { return running_; }
    // Runs work on the job's thread; then, on the UI thread, done with what it threw (null when
    // it finished), and after it whatever when_done() queued.
    void start(const QString& caption, std::function<void(FileProgress&)> work,
               std::function<void(std::exception_ptr)> done);
    // Runs next once the running job has been handed over (at once when none runs).
    void when_done(std::function<void()> next);

signals:
    // The work has been running for a while: how far it has got, 0 to 1.
    void progress(const QString& caption, double fraction);
    // The result has been handed over.
    void finished();

private:
    void hand_over(std::exception_ptr error);

    bool running_ = false;
    FileProgress progress_;
    QString caption_;
    QTimer ticker_;
    int ticks_ = 0;
    std::function<void(std::exception_ptr)> done_;
    std::vector<std::function<void()>> next_;
    std::thread thread_;
};

}  // namespace vo
