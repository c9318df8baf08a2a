#include <gtest/gtest.h>

#include <QApplication>
#include <cstdlib>
#include <cstring>

// GoogleTest with a QApplication around it. Listing the tests needs no display; without an X
// display the xcb tests fall back to the off-screen platform and skip themselves.
int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (GTEST_FLAG_GET(list_tests)) return RUN_ALL_TESTS();
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    const char* display = std::getenv("DISPLAY");
    if (platform && std::strcmp(platform, "xcb") == 0 && (!display || !*display))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
