#pragma once

#include <cstdio>

#include <QGuiApplication>
#include <QString>

namespace vo::testing {

// Whether the application runs on the platform plug-in the test command asked for, named in
// VO_EXPECT_QPA (Wine passes no QT_ variable to Windows programs, so there the command gives the
// plug-in as -platform and names it in VO_EXPECT_QPA too). False, with a message, on another
// plug-in; true when nothing was asked. Call with the application made.
inline bool runs_on_expected_platform() {
    const QString expected = qEnvironmentVariable("VO_EXPECT_QPA");
    const QString actual = QGuiApplication::platformName();
    if (expected.isEmpty() || actual == expected) return true;
    std::fprintf(stderr, "the tests run on the platform plug-in \"%s\", not on \"%s\" as asked\n",
                 qPrintable(actual), qPrintable(expected));
    return false;
}

}  // namespace vo::testing
