#pragma once

#include <QObject>
#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace vo {

// The main window's initialisation worker: it paces the splash and hands the set-up steps to
// the UI thread one by one, waiting for each. Destroying it cancels what is left at once.
class InitWorker {
public:
    struct Plan {
        // Before the steps, after them, and before finish.
        std::array<std::chrono::milliseconds, 3> pauses;
        // Posted to the UI thread: the splash bar's value (0 to 1000).
        std::function<void(int)> splash;
        // Run on the UI thread, each waited for.
        std::vector<std::function<void()>> steps;
        // Posted to the UI thread at the end.
        std::function<void()> finish;
    };

    // Starts at once; `ui` is the object whose thread runs the steps.
    InitWorker(QObject* ui, Plan plan);
    InitWorker(const InitWorker&) = delete;
    InitWorker& operator=(const InitWorker&) = delete;
    ~InitWorker();

private:
    void run();
    // Sleeps, or returns false at once when cancelled.
    bool pause(std::chrono::milliseconds duration);
    void post(std::function<void()> fn);
    // Runs step on the UI thread and waits for it; false when cancelled.
    bool run_and_wait(const std::function<void()>& step);

    QObject* ui_;
    Plan plan_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool cancel_ = false;
    std::atomic<bool> done_{false};
    std::thread thread_;
};

}  // namespace vo
