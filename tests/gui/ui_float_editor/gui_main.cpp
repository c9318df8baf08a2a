#include <gtest/gtest.h>

#include <QApplication>
#include "expected_platform.h"

// GoogleTest with a QApplication around it. Listing the tests needs no display; without an X
// display the xcb tests fall back to the off-screen platform and skip themselves.
int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (GTEST_FLAG_GET(list_tests)) return RUN_ALL_TESTS();
    if (qgetenv("QT_QPA_PLATFORM") == "xcb" && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (!vo::testing::runs_on_expected_platform()) return 1;
    return RUN_ALL_TESTS();
}
