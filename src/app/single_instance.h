#pragma once

#include <QLockFile>
#include <QObject>
#include <QPointer>
#include <QString>
#include <chrono>
#include <filesystem>

class QLocalServer;

namespace vo {

// One program at a time per user: a lock file in the user's profile, next to the settings file,
// and a local socket (a named pipe on Windows) on which the copy holding the lock listens. A
// second start asks that copy to come forward and ends; a lock left by a killed copy is taken
// over.
class SingleInstance final : public QObject {
    Q_OBJECT

public:
    struct Env {
        QString lock_path;
        QString server_name;
        // How long a second start waits for the running copy to answer.
        std::chrono::milliseconds answer_timeout{std::chrono::seconds(5)};
    };

    enum class Start {
        First,       // holds the lock and listens
        HandedOver,  // the running copy answered: this one ends
        Unanswered,  // the running copy did not answer in time: this one runs without the lock
        Unguarded,   // no lock can be made in the profile (read-only, say): runs alone
    };

    explicit SingleInstance(Env env, QObject* parent = nullptr);
    ~SingleInstance() override;

    // The lock and socket of the profile folder `home`; the socket's name is derived from the
    // lock's path, so it is the user's own.
    static Env for_profile(const std::filesystem::path& home);

    Start claim();
    // Whether this copy may write the profile's files: it holds the lock, takes it now (the copy
    // that held it has ended), or no lock can be made there.
    bool owns_profile();

signals:
    // Another start asked this copy to come forward.
    void forward_requested();

private:
    bool take_lock();
    void listen();
    void serve_pending();

    Env env_;
    QLockFile lock_;
    bool unguarded_ = false;
    QPointer<QLocalServer> server_;
};

}  // namespace vo
