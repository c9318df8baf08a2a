#include "app/single_instance.h"

#include <QCryptographicHash>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>
#include <algorithm>

#include "app/foreground_grant.h"
#include "storage/settings_file.h"

namespace vo {

namespace {

constexpr char kRaise[] = "raise\n";
constexpr char kRun[] = "run ";
constexpr char kDone[] = "ok\n";
// A request is one line: "raise", or "run " and the arguments as JSON. Anything longer than any
// command line is not ours.
constexpr qint64 kMaxRequest = 1 << 17;

QByteArray json_line(const QJsonObject& object) {
    return QJsonDocument(object).toJson(QJsonDocument::Compact) + '\n';
}

}  // namespace

SingleInstance::SingleInstance(Env env, QObject* parent)
    : QObject(parent), env_(std::move(env)), lock_(env_.lock_path) {
    // Age never makes the lock stale, only a holder that is gone (its process no longer runs).
    lock_.setStaleLockTime(0);
}

SingleInstance::~SingleInstance() = default;

SingleInstance::Env SingleInstance::for_profile(const std::filesystem::path& home) {
    auto lock = settings_path(home);
    lock.replace_extension(".lock");
    Env env;
    env.lock_path = QFileInfo(QString::fromStdU16String(lock.u16string())).absoluteFilePath();
    // Local socket names are shared by every user of the machine (a file in the temporary
    // folder, a named pipe): the profile's path makes the name the user's own.
    const QByteArray digest =
        QCryptographicHash::hash(env.lock_path.toUtf8(), QCryptographicHash::Sha256).toHex();
    env.server_name = QStringLiteral("vantorix-ostrelo-") + QString::fromLatin1(digest.left(24));
    return env;
}

SingleInstance::Start SingleInstance::claim() {
    return claim_with(kRaise);
}

SingleInstance::Start SingleInstance::claim(const QStringList& arguments, const QString& folder) {
    return claim_with(
        kRun + json_line({{QStringLiteral("folder"), folder},
                          {QStringLiteral("arguments"), QJsonArray::fromStringList(arguments)}}));
}

std::optional<SingleInstance::Result> SingleInstance::wait_for_result() {
    if (!peer_) return std::nullopt;
    // No limit: the answer comes when the replay ends.
    while (!peer_->canReadLine() && peer_->state() == QLocalSocket::ConnectedState)
        peer_->waitForReadyRead(1000);
    if (!peer_->canReadLine()) return std::nullopt;
    const QJsonObject answer = QJsonDocument::fromJson(peer_->readLine(kMaxRequest)).object();
    if (!answer.value(QStringLiteral("status")).isDouble()) return std::nullopt;
    return Result{answer.value(QStringLiteral("status")).toInt(),
                  answer.value(QStringLiteral("message")).toString()};
}

SingleInstance::Start SingleInstance::claim_with(const QByteArray& request) {
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + env_.answer_timeout;
    const auto remaining_ms = [deadline] {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
        return static_cast<int>(std::max<std::chrono::milliseconds::rep>(0, left.count()));
    };
    for (;;) {
        if (take_lock()) {
            if (unguarded_) return Start::Unguarded;
            listen();
            return Start::First;
        }
        peer_ = std::make_unique<QLocalSocket>();
        QLocalSocket& socket = *peer_;
        socket.connectToServer(env_.server_name);
        if (socket.waitForConnected(remaining_ms())) {
            qint64 pid = 0;
            QString host, app;
            if (lock_.getLockInfo(&pid, &host, &app)) grant_foreground(pid);
            socket.write(request);
            socket.waitForBytesWritten(remaining_ms());
            while (!socket.canReadLine() && remaining_ms() > 0 &&
                   socket.waitForReadyRead(remaining_ms())) {
            }
            if (socket.canReadLine() && socket.readLine() == kDone) return Start::HandedOver;
        }
        peer_.reset();
        if (Clock::now() >= deadline) return Start::Unanswered;
        // The running copy is not listening yet, or has just ended: look again in a moment.
        QThread::msleep(50);
    }
}

bool SingleInstance::owns_profile() {
    if (unguarded_) return true;
    if (!take_lock()) return false;
    if (!unguarded_) listen();  // the copy that held it has ended: this one answers from now on
    return true;
}

bool SingleInstance::take_lock() {
    if (lock_.isLocked() || lock_.tryLock(0)) return true;
    if (lock_.error() == QLockFile::LockFailedError) return false;
    // The profile takes no lock (read-only, say): there is no one-copy guard to keep.
    unguarded_ = true;
    return true;
}

void SingleInstance::listen() {
    if (server_) return;
    auto* server = new QLocalServer(this);
    server->setSocketOptions(QLocalServer::UserAccessOption);
    // A killed copy may have left its socket behind; holding the lock, no one else listens.
    QLocalServer::removeServer(env_.server_name);
    if (!server->listen(env_.server_name)) {
        // Later starts find no one to answer and start after their wait.
        delete server;
        return;
    }
    connect(server, &QLocalServer::newConnection, this, &SingleInstance::serve_pending);
    server_ = server;
}

void SingleInstance::serve_pending() {
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            if (!socket->canReadLine()) {
                if (socket->bytesAvailable() > kMaxRequest) socket->abort();
                return;
            }
            // One request per connection.
            disconnect(socket, &QLocalSocket::readyRead, this, nullptr);
            const QByteArray line = socket->readLine(kMaxRequest);
            if (line == kRaise) {
                emit forward_requested();
                socket->write(kDone);
                socket->flush();
                socket->disconnectFromServer();
                return;
            }
            const QJsonObject run = line.startsWith(kRun)
                                        ? QJsonDocument::fromJson(line.mid(4)).object()
                                        : QJsonObject();
            if (!run.value(QStringLiteral("arguments")).isArray()) {
                socket->abort();
                return;
            }
            socket->write(kDone);
            socket->flush();
            const Reply reply = [peer = QPointer<QLocalSocket>(socket)](const Result& result) {
                if (!peer) return;  // the other start has gone
                peer->write(json_line({{QStringLiteral("status"), result.status},
                                       {QStringLiteral("message"), result.message}}));
                peer->flush();
                peer->disconnectFromServer();
            };
            if (!handler_) {
                emit forward_requested();
                reply({});
                return;
            }
            QStringList arguments;
            for (const QJsonValue& value : run.value(QStringLiteral("arguments")).toArray())
                arguments.push_back(value.toString());
            handler_(arguments, run.value(QStringLiteral("folder")).toString(), reply);
        });
    }
}

}  // namespace vo
