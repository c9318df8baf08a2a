#include <gtest/gtest.h>

#include <QApplication>

#include "expected_platform.h"
#include "ui/quiet_focus_style.h"

// GoogleTest with a QApplication around it; listing the tests needs no display.
int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (GTEST_FLAG_GET(list_tests)) return RUN_ALL_TESTS();
    QApplication app(argc, argv);
    if (!vo::testing::runs_on_expected_platform()) return 1;
    QApplication::setStyle(new vo::ui::QuietFocusStyle);  // the program's style
    return RUN_ALL_TESTS();
}
