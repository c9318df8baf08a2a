#include <gtest/gtest.h>

#include <QApplication>

#include "app/guarded_application.h"

int main(int argc, char** argv) {
    // Offscreen suffices for these tests; a test command may still choose another platform.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    vo::GuardedApplication::apply_dark_appearance(app);
    app.setQuitOnLastWindowClosed(false);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
