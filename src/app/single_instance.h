#pragma once

#include <QLockFile>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

class QLocalServer;
class QLocalSocket;

namespace vo {

// One program at a time per user: a lock file in the user's profile, next to the settings file,
// and a local socket (a named pipe on Windows) on which the copy holding the lock listens. A
// second start asks that copy to come forward, or hands it its command line and waits for the
// result, and ends; a lock left by a killed copy is taken over.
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

    // What the running copy answers to a command line: an exit status and, unless empty, a
    // message for the standard error.
    struct Result {
        int status = 0;
        QString message;
    };
    using Reply = std::function<void(const Result&)>;
    // The running copy's side: carries out another start's arguments (relative to `folder`) and
    // calls reply once, at once or much later.
    using CommandHandler =
        std::function<void(const QStringList& arguments, const QString& folder, Reply reply)>;

    // Takes the lock, or asks the running copy to come forward.
    Start claim();
    // Takes the lock, or hands the running copy these arguments.
    Start claim(const QStringList& arguments, const QString& folder);
    // After claim(arguments) handed over: the running copy's result, however long it takes to
    // come (a replay's end). Empty when that copy ended without one.
    std::optional<Result> wait_for_result();
    // Without a handler, arguments only bring this copy forward.
    void set_command_handler(CommandHandler handler) { handler_ = std::move(handler); }
    // Whether this copy may write the profile's files: it holds the lock, takes it now (the copy
    // that held it has ended), or no lock can be made there.
    bool owns_profile();

signals:
    // Another start asked this copy to come forward.
    void forward_requested();

private:
    Start claim_with(const QByteArray& request);
    bool take_lock();
    void listen();
    void serve_pending();

    Env env_;
    QLockFile lock_;
    bool unguarded_ = false;
    QPointer<QLocalServer> server_;
    CommandHandler handler_;
    // The connection to the running copy a command line was handed to.
    std::unique_ptr<QLocalSocket> peer_;
};

}  // namespace vo
