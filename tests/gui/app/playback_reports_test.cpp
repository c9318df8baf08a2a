// The playback's reports on their way to the UI thread: coalesced, the latest shown, the end
// handed on at once.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTest>
#include <atomic>
#include <string>
#include <thread>

#include "app/playback_reports.h"

namespace {

using vo::PlaybackReports;

struct Shown {
    int passes = 0, progresses = 0, ends = 0;
    QString pass, progress;
    std::string order;  // p, r and f in the order they were shown
};

PlaybackReports::Handlers handlers(Shown& shown) {
    return {.pass =
                [&shown](const QString& label) {
                    ++shown.passes;
                    shown.pass = label;
                    shown.order += 'p';
                },
            .progress =
                [&shown](double, const QString& text) {
                    ++shown.progresses;
                    shown.progress = text;
                    shown.order += 'r';
                },
            .finished =
                [&shown] {
                    ++shown.ends;
                    shown.order += 'f';
                },
            .guard_paused = {}};
}

TEST(PlaybackReports, AFloodIsShownAsItsLatestAtMostAboutThirtyTimesASecond) {
    Shown shown;
    PlaybackReports reports(handlers(shown));
    constexpr int passes = 200000;
    std::atomic<bool> done{false};
    QElapsedTimer clock;
    clock.start();
    std::thread player([&] {
        for (int pass = 1; pass <= passes; ++pass) {
            const std::string label = "Loop " + std::to_string(pass) + "/∞";
            reports.on_pass_started(pass, label);
            reports.on_record_replayed(1, 1, label);
        }
        done = true;
    });
    while (!done) QCoreApplication::processEvents();
    player.join();
    QTest::qWait(3 * PlaybackReports::min_interval_ms);  // the last one may be held back
    const double seconds = static_cast<double>(clock.elapsed()) / 1000.0;

    EXPECT_EQ(shown.pass, QStringLiteral("Loop %1/∞").arg(passes));
    EXPECT_EQ(shown.progress, QStringLiteral("Evento 1/1 — Loop %1/∞").arg(passes));
    // Ten times looser than the goal of about 30 a second.
    EXPECT_LE(shown.progresses, static_cast<int>(300 * seconds) + 10) << seconds << " s";
    EXPECT_LE(shown.passes, static_cast<int>(300 * seconds) + 10);
    EXPECT_EQ(shown.ends, 0);
}

TEST(PlaybackReports, TheEndDropsWhatTheEndedPlaybackReportedAndTheNextOneShowsAfresh) {
    Shown shown;
    PlaybackReports reports(handlers(shown));
    reports.on_pass_started(1, "Loop 1/3");
    QCoreApplication::processEvents();
    EXPECT_EQ(shown.order, "p");

    // Reports held back by the rate limit, then the end: only the end is shown, at once.
    reports.on_pass_started(2, "Loop 2/3");
    reports.on_record_replayed(4, 9, "Loop 2/3");
    reports.on_finished();
    QCoreApplication::processEvents();
    EXPECT_EQ(shown.order, "pf");

    // A playback started since begins at pass 1 again, which is shown.
    reports.on_pass_started(1, "Loop 1/3");
    reports.on_record_replayed(1, 9, "Loop 1/3");
    EXPECT_TRUE(QTest::qWaitFor([&] { return shown.order == "pfpr"; }, 1000)) << shown.order;
    EXPECT_EQ(shown.pass, QStringLiteral("Loop 1/3"));
    EXPECT_EQ(shown.progress, QStringLiteral("Evento 1/9 — Loop 1/3"));
    QTest::qWait(3 * PlaybackReports::min_interval_ms);
    EXPECT_EQ(shown.order, "pfpr");
}

}  // namespace
