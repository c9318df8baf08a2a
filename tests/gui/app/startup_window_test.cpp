#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QGuiApplication>
#include <QProgressBar>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <vector>

#include "app/app_icon.h"
#include "app/main_window.h"
#include "app/startup_window.h"
#include "scripted_prompts.h"

namespace {

using vo::MacroApp;
using vo::StartupWindow;

// A clock the test moves by hand and one-shot timers that run only when the test says so.
struct FakeTime {
    struct Task {
        int ms;
        std::function<void()> fn;
    };
    double now = 1000.0;
    std::vector<Task> pending;

    // Runs and removes the oldest task with this delay; false when there is none.
    bool run(int ms) {
        for (auto it = pending.begin(); it != pending.end(); ++it) {
            if (it->ms == ms) {
                auto fn = std::move(it->fn);
                pending.erase(it);
                fn();
                return true;
            }
        }
        return false;
    }
    // The delays of the tasks that are neither the bar's 40 ms ticks nor the 50 ms build.
    std::vector<int> other_delays() const {
        std::vector<int> out;
        for (const Task& t : pending) {
            if (t.ms != 40 && t.ms != 50) {
                out.push_back(t.ms);
            }
        }
        return out;
    }
};

class StartupFixture : public ::testing::Test {
protected:
    void SetUp() override {
        vo::StartupEnv env;
        env.now = [this] { return time.now; };
        env.schedule = [this](int ms, std::function<void()> fn) {
            time.pending.push_back({ms, std::move(fn)});
        };
        env.make_app = [this](StartupWindow* master, std::function<void()> on_ready) {
            vo::MacroAppEnv app_env;
            app_env.home = std::filesystem::path(home.path().toStdU16String());
            app_env.prompts = std::make_shared<vo::test::ScriptedPrompts>();
            app_env.init_pauses = {};
            return new MacroApp(master, std::move(on_ready), app_env);
        };
        root = new StartupWindow(env);
    }
    void TearDown() override { delete root.data(); }

    int bar() const { return root->_loading_bar->value(); }

    // Builds the main window and lets it initialise, the clock standing at `ready_after`.
    void build_and_initialise(double ready_after) {
        ASSERT_TRUE(time.run(50));
        ASSERT_TRUE(root->app);
        time.now += ready_after;
        ASSERT_TRUE(QTest::qWaitFor([this] { return !time.other_delays().empty(); }, 10000));
    }

    QTemporaryDir home;
    FakeTime time;
    QPointer<StartupWindow> root;
};

TEST_F(StartupFixture, PopupIsBorderlessOnTopAndCentred) {
    const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
    EXPECT_TRUE(root->isVisible());
    EXPECT_TRUE(root->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(root->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(root->geometry(),
              QRect(screen.width() / 2 - 160, screen.height() / 2 - 85, 320, 170));
    EXPECT_EQ(root->_loading_bar->width(), 230);
    // The bar's first step runs at once.
    EXPECT_EQ(bar(), 12);
    EXPECT_DOUBLE_EQ(root->_loading_start, 1000.0);
    // The main window waits 50 ms.
    EXPECT_FALSE(root->app);
}

TEST_F(StartupFixture, BarCreepsTo096AndJumpsToOneOnlyAtTheReveal) {
    // The first step ran at once; each later one 40 ms after the previous.
    EXPECT_EQ(bar(), 12);
    int ticks = 1;
    while (time.run(40)) {
        ++ticks;
        ASSERT_LE(bar(), 960);
    }
    EXPECT_EQ(ticks, 80);
    EXPECT_EQ(bar(), 960);
    root->_finish_reveal();
    EXPECT_EQ(bar(), 1000);
}

TEST_F(StartupFixture, AnimationEndsQuietlyWhenTheBarIsGone) {
    delete root->_loading_bar.data();
    EXPECT_TRUE(time.run(40));
    EXPECT_FALSE(time.run(40));
}

struct RevealCase {
    double ready_after;
    int expected_delay_ms;
};

class RevealRule : public StartupFixture, public ::testing::WithParamInterface<RevealCase> {};

TEST_P(RevealRule, MainWindowAppearsNoEarlierThanThreeSecondsAfterThePopup) {
    build_and_initialise(GetParam().ready_after);
    EXPECT_EQ(time.other_delays(), std::vector<int>{GetParam().expected_delay_ms});
    // Nothing is revealed before that delay has passed.
    EXPECT_DOUBLE_EQ(root->app->windowOpacity(), 0.0);
    EXPECT_TRUE(time.run(GetParam().expected_delay_ms));
    EXPECT_DOUBLE_EQ(root->app->windowOpacity(), 1.0);
}

INSTANTIATE_TEST_SUITE_P(Delays, RevealRule,
                         ::testing::Values(RevealCase{0.5, 2500}, RevealCase{4.0, 0},
                                           RevealCase{2.9995, 0}, RevealCase{0.0, 3000}));

TEST_F(StartupFixture, AfterTheRevealOnlyTheMainWindowIsVisible) {
    build_and_initialise(1.0);
    ASSERT_TRUE(time.run(2000));
    QCoreApplication::processEvents();
    const QRect screen = QGuiApplication::primaryScreen()->geometry();

    std::vector<QWidget*> seen;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->isVisible() && w->windowOpacity() > 0.0 && screen.intersects(w->frameGeometry())) {
            seen.push_back(w);
        }
    }
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen.front(), root->app.data());

    // The root stays alive as the main window's owner: transparent, 1x1, off-screen, unmapped.
    EXPECT_FALSE(root->isVisible());
    EXPECT_DOUBLE_EQ(root->windowOpacity(), 0.0);
    EXPECT_FALSE(root->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(root->size(), QSize(1, 1));
    // "-3000-3000": right and bottom edges 3000 px in from the screen's.
    EXPECT_EQ(root->pos(), QPoint(screen.width() - 3000 - 1, screen.height() - 3000 - 1));
    EXPECT_FALSE(screen.intersects(root->geometry()));
    EXPECT_TRUE(root->app->isVisible());
    EXPECT_TRUE(root->app->isActiveWindow() ||
                QGuiApplication::platformName() == QLatin1String("offscreen"));
}

TEST_F(StartupFixture, DestroyingTheRootDestroysTheMainWindow) {
    ASSERT_TRUE(time.run(50));
    QPointer<MacroApp> app = root->app;
    ASSERT_TRUE(app);
    delete root.data();
    EXPECT_TRUE(app.isNull());
}

TEST(AppIcon, LooksBesideTheProgramThenInItsDataFolderThenTheWorkingDirectory) {
    const QStringList paths =
        vo::icon_search_paths(QStringLiteral("/opt/vo/bin"), QStringLiteral("/home/u/work"));
    EXPECT_EQ(paths, (QStringList{QStringLiteral("/opt/vo/bin/robo.ico"),
                                  QStringLiteral("/opt/vo/share/vantorix-ostrelo/robo.ico"),
                                  QStringLiteral("/home/u/work/robo.ico")}));
}

TEST(AppIcon, NoIconAnywhereLeavesTheDefault) {
    // Neither this test program's folder nor an empty working directory holds one.
    QTemporaryDir empty;
    const QString before = QDir::currentPath();
    QDir::setCurrent(empty.path());
    EXPECT_TRUE(vo::load_app_icon().isNull());
    QDir::setCurrent(before);
}

TEST(AppIcon, TheCommittedIconHoldsFourSizes) {
    const QIcon icon(QStringLiteral(VO_SOURCE_DIR "/resources/robo.ico"));
    const QList<QSize> sizes = icon.availableSizes();
    for (int s : {16, 32, 48, 256}) {
        EXPECT_TRUE(sizes.contains(QSize(s, s))) << s;
    }
}

}  // namespace
