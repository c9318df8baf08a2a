#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLockFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QWidget>
#include <chrono>
#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <optional>

#include "app/app_settings.h"
#include "app/floating_bar_control.h"
#include "app/single_instance.h"
#include "model/options.h"
#include "storage/settings_file.h"

namespace {

using vo::SingleInstance;
using Start = SingleInstance::Start;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

std::filesystem::path as_path(const QString& path) {
    return std::filesystem::path(path.toStdU16String());
}

SingleInstance::Env profile_env(const QTemporaryDir& dir, std::chrono::milliseconds timeout = 30s) {
    SingleInstance::Env env = SingleInstance::for_profile(as_path(dir.path()));
    env.answer_timeout = timeout;
    return env;
}

struct OtherStart {
    Start start;
    bool owns_profile;
};

// Another start of the program, on a thread of its own while this one's event loop runs, so that
// a copy living here can answer it.
OtherStart start_other(const SingleInstance::Env& env) {
    auto result = std::async(std::launch::async, [env] {
        SingleInstance other(env);
        const Start start = other.claim();
        return OtherStart{start, other.owns_profile()};
    });
    while (result.wait_for(10ms) != std::future_status::ready)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return result.get();
}

TEST(SingleInstance, ASecondStartAsksTheFirstToComeForwardAndEnds) {
    QTemporaryDir dir;
    SingleInstance first(profile_env(dir));
    QSignalSpy forward(&first, &SingleInstance::forward_requested);
    ASSERT_EQ(first.claim(), Start::First);
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral(".vantorix_ostrelo.lock"))));

    for (int n = 1; n <= 2; ++n) {
        const OtherStart other = start_other(profile_env(dir));
        EXPECT_EQ(other.start, Start::HandedOver);
        EXPECT_FALSE(other.owns_profile);
        EXPECT_EQ(forward.count(), n);
    }
    EXPECT_TRUE(first.owns_profile());
}

struct HandedResult {
    Start start;
    std::optional<SingleInstance::Result> result;
};

// Another start that hands over its command line and waits for the running copy's result.
HandedResult hand_over(const SingleInstance::Env& env, const QStringList& arguments,
                       const std::function<void()>& meanwhile = {}) {
    auto result = std::async(std::launch::async, [env, arguments] {
        SingleInstance other(env);
        const Start start = other.claim(arguments, QStringLiteral("/onde/começou"));
        return HandedResult{start,
                            start == Start::HandedOver ? other.wait_for_result() : std::nullopt};
    });
    while (result.wait_for(10ms) != std::future_status::ready) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        if (meanwhile) meanwhile();
    }
    return result.get();
}

// The start waits as long as the running copy takes (a replay), and ends with its answer.
TEST(SingleInstance, ASecondStartHandsItsCommandLineOverAndWaitsForTheResult) {
    QTemporaryDir dir;
    SingleInstance first(profile_env(dir));
    ASSERT_EQ(first.claim(), Start::First);
    QStringList received;
    QString folder;
    SingleInstance::Reply pending;
    first.set_command_handler(
        [&](const QStringList& arguments, const QString& from, SingleInstance::Reply reply) {
            received = arguments;
            folder = from;
            pending = std::move(reply);
        });
    const QStringList arguments{QStringLiteral("--play"), QStringLiteral("ação \"1\".json"),
                                QStringLiteral("--loops"), QStringLiteral("2")};
    const auto answered_at = Clock::now() + 300ms;
    const HandedResult handed = hand_over(profile_env(dir), arguments, [&] {
        if (pending && Clock::now() >= answered_at)
            std::exchange(pending, nullptr)({1, QStringLiteral("parado\nno meio")});
    });
    EXPECT_EQ(handed.start, Start::HandedOver);
    EXPECT_EQ(received, arguments);
    EXPECT_EQ(folder, QStringLiteral("/onde/começou"));
    ASSERT_TRUE(handed.result);
    EXPECT_EQ(handed.result->status, 1);
    EXPECT_EQ(handed.result->message, QStringLiteral("parado\nno meio"));
}

TEST(SingleInstance, ACopyThatEndsBeforeItsAnswerLeavesTheStartWithoutOne) {
    QTemporaryDir dir;
    auto first = std::make_unique<SingleInstance>(profile_env(dir));
    ASSERT_EQ(first->claim(), Start::First);
    bool asked = false;
    first->set_command_handler(
        [&](const QStringList&, const QString&, SingleInstance::Reply) { asked = true; });
    const HandedResult handed =
        hand_over(profile_env(dir), {QStringLiteral("--play"), "m.json"}, [&] {
            if (asked && first) first.reset();
        });
    EXPECT_EQ(handed.start, Start::HandedOver);
    EXPECT_FALSE(handed.result);
}

TEST(SingleInstance, TheLockAndTheSocketAreTheProfilesOwn) {
    QTemporaryDir a, b;
    const auto env_a = profile_env(a), env_b = profile_env(b);
    EXPECT_EQ(env_a.lock_path, QDir(a.path()).absoluteFilePath(".vantorix_ostrelo.lock"));
    EXPECT_NE(env_a.server_name, env_b.server_name);
    EXPECT_EQ(env_a.server_name, profile_env(a).server_name);
}

TEST(SingleInstance, ALockLeftByAKilledCopyIsTakenOver) {
    QTemporaryDir dir;
    const auto env = profile_env(dir);
    // What a copy killed while it ran leaves: its lock, naming a process that no longer runs.
    QFile stale(env.lock_path);
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.write("2147480000\nvantorix-ostrelo\n\n");
    stale.close();

    SingleInstance first(env);
    ASSERT_EQ(first.claim(), Start::First);
    EXPECT_EQ(start_other(env).start, Start::HandedOver);
}

struct HungCase {
    const char* name;
    bool listening;  // the holder listens but never answers, or does not listen at all
};

class HungFirstCopy : public ::testing::TestWithParam<HungCase> {};

TEST_P(HungFirstCopy, TheSecondGivesUpAfterItsWaitAndRunsWithoutWritingTheProfile) {
    QTemporaryDir dir;
    constexpr auto kWait = 500ms;
    const auto env = profile_env(dir, kWait);
    QLockFile held(env.lock_path);
    ASSERT_TRUE(held.tryLock(0));
    QLocalServer silent;
    if (GetParam().listening) {
        ASSERT_TRUE(silent.listen(env.server_name));
    }

    // Here, on the thread the silent copy lives on: nothing answers while the second waits.
    SingleInstance second(env);
    const auto began = Clock::now();
    EXPECT_EQ(second.claim(), Start::Unanswered);
    const auto took = Clock::now() - began;
    EXPECT_GE(took, kWait);
    EXPECT_LT(took, 10 * kWait);
    EXPECT_FALSE(second.owns_profile());

    // Once the hung copy has gone, the second takes its place and answers later starts.
    held.unlock();
    silent.close();
    EXPECT_TRUE(second.owns_profile());
    EXPECT_EQ(start_other(profile_env(dir)).start, Start::HandedOver);
}

INSTANTIATE_TEST_SUITE_P(Cases, HungFirstCopy,
                         ::testing::Values(HungCase{"silent", true}, HungCase{"deaf", false}),
                         [](const auto& info) { return std::string(info.param.name); });

class NoLockPossible : public ::testing::TestWithParam<const char*> {};

TEST_P(NoLockPossible, TheProgramRunsAloneAndKeepsItsSettings) {
    QTemporaryDir dir;
    auto env = profile_env(dir);
    const QString folder = dir.filePath(QStringLiteral("perfil"));
    if (std::string(GetParam()) == "read_only") {
        ASSERT_TRUE(QDir().mkdir(folder));
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner);
        QFile probe(QDir(folder).filePath(QStringLiteral("x")));
        if (probe.open(QIODevice::WriteOnly)) {
            GTEST_SKIP() << "the folder stays writable here (an administrator's account)";
        }
    }
    env.lock_path = QDir(folder).filePath(QStringLiteral(".vantorix_ostrelo.lock"));

    SingleInstance first(env);
    const auto began = Clock::now();
    EXPECT_EQ(first.claim(), Start::Unguarded);
    EXPECT_LT(Clock::now() - began, 5s);  // no wait for another copy
    EXPECT_TRUE(first.owns_profile());
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

INSTANTIATE_TEST_SUITE_P(Cases, NoLockPossible, ::testing::Values("missing", "read_only"));

TEST(SingleInstance, OnlyTheLockHolderWritesTheSettings) {
    QTemporaryDir dir;
    auto first = std::make_unique<SingleInstance>(profile_env(dir, 300ms));
    ASSERT_EQ(first->claim(), Start::First);
    // The first does not answer while this thread waits: the second runs without the lock.
    SingleInstance second(profile_env(dir, 300ms));
    ASSERT_EQ(second.claim(), Start::Unanswered);

    vo::Options options;
    QWidget owner;
    vo::FloatingBarControl bar(&owner, {.pause = [] {}, .stop = [] {}});
    const auto file = vo::settings_path(as_path(dir.path()));
    vo::AppSettings settings(file, options, bar, [&] { return second.owns_profile(); });
    settings.load();
    options.loops.set_int(3);
    settings.save();
    EXPECT_FALSE(std::filesystem::exists(file));

    first.reset();  // the first copy ends
    settings.save();
    vo::Options read;
    vo::FloatBarSettings read_bar;
    ASSERT_TRUE(vo::load_settings(file, read, read_bar));
    EXPECT_EQ(read.loops.text(), "3");
}

}  // namespace
