#include "app/init_worker.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <cstdio>
#include <exception>

namespace vo {

InitWorker::InitWorker(QObject* ui, Plan plan)
    : ui_(ui), plan_(std::move(plan)), thread_([this] { run(); }) {}

InitWorker::~InitWorker() {
    {
        std::lock_guard lock(mutex_);
        cancel_ = true;
    }
    wake_.notify_all();
    // The worker may be waiting for a step posted to the UI object: dropping the posted call
    // releases it, and it then sees the cancel and ends.
    while (!done_.load()) {
        QCoreApplication::removePostedEvents(ui_, QEvent::MetaCall);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    thread_.join();
}

bool InitWorker::pause(std::chrono::milliseconds duration) {
    std::unique_lock lock(mutex_);
    return !wake_.wait_for(lock, duration, [this] { return cancel_; });
}

void InitWorker::post(std::function<void()> fn) {
    QMetaObject::invokeMethod(ui_, std::move(fn), Qt::QueuedConnection);
}

bool InitWorker::run_and_wait(const std::function<void()>& step) {
    {
        std::lock_guard lock(mutex_);
        if (cancel_) return false;
    }
    QMetaObject::invokeMethod(
        ui_,
        [&step] {
            try {
                step();
            } catch (const std::exception& e) {
                std::fprintf(stderr, "Erro na inicialização: %s\n", e.what());
            } catch (...) {
                std::fprintf(stderr, "Erro desconhecido na inicialização.\n");
            }
        },
        Qt::BlockingQueuedConnection);
    return true;
}

void InitWorker::run() {
    struct Done {
        std::atomic<bool>& flag;
        ~Done() { flag.store(true); }
    } done{done_};

    if (!pause(plan_.pauses[0])) return;
    post([splash = plan_.splash] { splash(700); });
    for (const auto& step : plan_.steps)
        if (!run_and_wait(step)) return;
    if (!pause(plan_.pauses[1])) return;
    post([splash = plan_.splash] { splash(1000); });
    if (!pause(plan_.pauses[2])) return;
    post(plan_.finish);
}

}  // namespace vo
