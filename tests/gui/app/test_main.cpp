#include <gtest/gtest.h>

#include <QApplication>

#include "app/guarded_application.h"
#include "expected_platform.h"

int main(int argc, char** argv) {
    // Offscreen on a desktop-sized screen suffices for these tests; a test command may still
    // choose another platform (under Wine, the Windows one with -platform).
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM",
                "offscreen:configfile=" VO_SOURCE_DIR "/tests/gui/app/screen-1920x1080.json");
    }
    QApplication app(argc, argv);
    if (!vo::testing::runs_on_expected_platform()) return 1;
    vo::GuardedApplication::apply_dark_appearance(app);
    app.setQuitOnLastWindowClosed(false);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
