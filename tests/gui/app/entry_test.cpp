#include <gtest/gtest.h>

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <sstream>
#include <stdexcept>

#include "app/app_entry.h"

namespace {

using vo::EntrySteps;

const char* const kStep1 = "Passo 1: Iniciando o programa...\n";
const char* const kStep2 = "Passo 2: Multiprocessing liberado.\n";
const char* const kStep3 = "Passo 3: Construindo a janela inicial...\n";
const char* const kStep4 = "Passo 4: Chamando a interface gráfica (mainloop)...\n";

struct EntryCase {
    const char* name;
    bool build_throws;
    bool loop_throws;
    std::string expected_trace;
    int expected_status;
    QString expected_box;  // empty: no fatal box
};

class EntryTrace : public ::testing::TestWithParam<EntryCase> {};

TEST_P(EntryTrace, PrintsStepsInOrderAndReportsEscapingErrors) {
    const EntryCase& c = GetParam();
    std::ostringstream out;
    std::vector<std::string> order;
    QString box;
    int boxes = 0;
    EntrySteps steps;
    steps.build_root = [&] {
        order.push_back("build");
        if (c.build_throws) {
            throw std::runtime_error("janela quebrada");
        }
    };
    steps.run_loop = [&] {
        order.push_back("loop");
        if (c.loop_throws) {
            throw std::runtime_error("laço quebrado");
        }
        return 7;
    };
    steps.show_fatal = [&](const QString& text) {
        box = text;
        ++boxes;
    };

    EXPECT_EQ(vo::run_entry(out, steps), c.expected_status);
    EXPECT_EQ(out.str(), c.expected_trace);
    EXPECT_EQ(box, c.expected_box);
    EXPECT_EQ(boxes, c.expected_box.isEmpty() ? 0 : 1);
    EXPECT_EQ(order.front(), "build");
    EXPECT_EQ(order.size(), c.build_throws ? 1u : 2u);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EntryTrace,
    ::testing::Values(
        EntryCase{"normal", false, false, std::string(kStep1) + kStep2 + kStep3 + kStep4, 7, {}},
        EntryCase{"build_fails", true, false,
                  std::string(kStep1) + kStep2 + kStep3 + "ERRO FATAL CAPTURADO: janela quebrada\n",
                  1, QStringLiteral("janela quebrada")},
        EntryCase{"loop_fails", false, true,
                  std::string(kStep1) + kStep2 + kStep3 + kStep4 +
                      "ERRO FATAL CAPTURADO: laço quebrado\n",
                  1, QStringLiteral("laço quebrado")}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(EntryTrace, AFailingFatalBoxIsIgnored) {
    std::ostringstream out;
    EntrySteps steps;
    steps.build_root = [] { throw std::runtime_error("x"); };
    steps.run_loop = [] { return 0; };
    steps.show_fatal = [](const QString&) { throw std::runtime_error("no display"); };
    EXPECT_EQ(vo::run_entry(out, steps), 1);
    EXPECT_NE(out.str().find("ERRO FATAL CAPTURADO: x\n"), std::string::npos);
}

// The real program, headless: it prints its four steps and keeps running in its event loop.
TEST(Program, PrintsItsTraceAndRunsTheEventLoop) {
    QTemporaryDir home;
    QProcess program;
    auto env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // The home folder: HOME on Linux, USERPROFILE on Windows.
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("USERPROFILE"), QDir::toNativeSeparators(home.path()));
    program.setProcessEnvironment(env);
    program.setWorkingDirectory(home.path());
    program.start(QStringLiteral(VO_PROGRAM_PATH), {});
    ASSERT_TRUE(program.waitForStarted(10000));
    QByteArray output;
    for (int i = 0; i < 100 && !output.contains("Passo 4"); ++i) {
        program.waitForReadyRead(100);
        output += program.readAllStandardOutput();
    }
    // Still running a second later: the loop waits for the user.
    EXPECT_FALSE(program.waitForFinished(1000));
    program.kill();
    program.waitForFinished(5000);
    // A console on Windows ends its lines with CR LF.
    output.replace("\r\n", "\n");
    EXPECT_EQ(QString::fromUtf8(output),
              QString::fromUtf8(std::string(kStep1) + kStep2 + kStep3 + kStep4));
}

// Without a display, or with a platform plugin that cannot load, the trace still comes first,
// then the fatal line with the reason, and the program ends with a code instead of aborting.
class NoGui : public ::testing::TestWithParam<const char*> {};

TEST_P(NoGui, PrintsTheTraceAndTheFatalLineAndExitsWithACode) {
#ifdef _WIN32
    GTEST_SKIP() << "Windows always has a desktop; these platform names mean nothing there";
#endif
    QTemporaryDir home;
    QProcess program;
    auto env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QString::fromUtf8(GetParam()));
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("USERPROFILE"), QDir::toNativeSeparators(home.path()));
    program.setProcessEnvironment(env);
    program.setWorkingDirectory(home.path());
    program.start(QStringLiteral(VO_PROGRAM_PATH), {});
    ASSERT_TRUE(program.waitForFinished(20000));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);  // not killed by abort()
    EXPECT_EQ(program.exitCode(), 1);
    // A console on Windows ends its lines with CR LF.
    const QString output = QString::fromUtf8(program.readAllStandardOutput().replace("\r\n", "\n"));
    const QString expected =
        QString::fromUtf8(std::string(kStep1) + kStep2 + kStep3 +
                          "ERRO FATAL CAPTURADO: não foi possível iniciar a interface gráfica");
    EXPECT_TRUE(output.startsWith(expected)) << output.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Platforms, NoGui, ::testing::Values("xcb", "no_such_platform"));

}  // namespace
