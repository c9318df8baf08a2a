#include <gtest/gtest.h>

#include <QDir>
#include <QString>
#include <QStringList>
#include <cctype>
#include <ostream>
#include <string>

#include "app/command_line.h"
#include "app/exit_status.h"

namespace {

using vo::CommandLine;
using Action = CommandLine::Action;

struct Row {
    const char* arguments;  // split on blanks
    Action action;
    // Play: loops, endless, speed, pause. Invalid: the error's text.
    std::int64_t loops = 1;
    bool infinite = false;
    double speed = 1.0;
    double pause = 0.5;
    const char* error = "";
};

CommandLine parse(const char* arguments) {
    return CommandLine::parse(
        QString::fromUtf8(arguments).split(QLatin1Char(' '), Qt::SkipEmptyParts),
        QDir(QDir::rootPath() + QStringLiteral("pasta/de/início")));
}

void PrintTo(const Row& row, std::ostream* out) {
    *out << '"' << row.arguments << '"';
}

// "r07_play_m_json_loops_3"
std::string row_name(const ::testing::TestParamInfo<Row>& info) {
    std::string name = "r" + std::to_string(info.index);
    bool blank = true;
    for (const char c : std::string(info.param.arguments)) {
        const bool word = std::isalnum(static_cast<unsigned char>(c)) != 0;
        if (word && blank) name += '_';
        if (word) name += c;
        blank = !word;
    }
    return name;
}

class CommandLineRows : public ::testing::TestWithParam<Row> {};

TEST_P(CommandLineRows, ParseAsTheUsageSays) {
    const Row& row = GetParam();
    const CommandLine line = parse(row.arguments);
    ASSERT_EQ(line.action, row.action) << row.arguments << ": " << line.error.toStdString();
    if (row.action == Action::Play) {
        EXPECT_EQ(line.request.loops, row.loops);
        EXPECT_EQ(line.request.infinite, row.infinite);
        EXPECT_DOUBLE_EQ(line.request.speed, row.speed);
        EXPECT_DOUBLE_EQ(line.request.pause, row.pause);
    }
    EXPECT_EQ(line.error.toStdString(), row.error);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, CommandLineRows,
    ::testing::Values(
        Row{"", Action::Start}, Row{"m.json", Action::Open}, Row{"--help", Action::Help},
        Row{"-h", Action::Help}, Row{"--version", Action::Version},
        // Without options, the options' defaults: not the options card's values.
        Row{"--play m.json", Action::Play},
        Row{"--play m.json --loops 3 --speed 2.5 --pause 0", Action::Play, 3, false, 2.5, 0.0},
        // Qt's own options are Qt's.
        Row{"-platform windows:fontengine=freetype --style=fusion -reverse m.json", Action::Open},
        Row{"--platform offscreen", Action::Start},
        Row{"--play=m.json --forever --speed 0.1", Action::Play, 1, true, 0.1},
        Row{"--play m.json --loops 9999 --speed 10 --pause 60", Action::Play, 9999, false, 10.0,
            60.0},
        // The bounds are the option table's.
        Row{"--play m.json --loops 0", Action::Invalid, 1, false, 1.0, 0.5,
            "valor inválido para --loops: \"0\" (use um número inteiro de 1 a 9999)"},
        Row{"--play m.json --loops 10000", Action::Invalid, 1, false, 1.0, 0.5,
            "valor inválido para --loops: \"10000\" (use um número inteiro de 1 a 9999)"},
        Row{"--play m.json --loops 2.5", Action::Invalid, 1, false, 1.0, 0.5,
            "valor inválido para --loops: \"2.5\" (use um número inteiro de 1 a 9999)"},
        Row{"--play m.json --speed 0.09", Action::Invalid, 1, false, 1.0, 0.5,
            "valor inválido para --speed: \"0.09\" (use um número de 0.1 a 10.0)"},
        Row{"--play m.json --speed nan", Action::Invalid, 1, false, 1.0, 0.5,
            "valor inválido para --speed: \"nan\" (use um número de 0.1 a 10.0)"},
        Row{"--play m.json --pause -1", Action::Invalid, 1, false, 1.0, 0.5,
            "valor inválido para --pause: \"-1\" (use um número de 0.0 a 60.0)"},
        Row{"--play m.json --loops 2 --forever", Action::Invalid, 1, false, 1.0, 0.5,
            "--loops e --forever não podem ser usados juntos"},
        Row{"--play", Action::Invalid, 1, false, 1.0, 0.5, "falta o valor de --play"},
        Row{"--play m.json --speed", Action::Invalid, 1, false, 1.0, 0.5,
            "falta o valor de --speed"},
        Row{"--tocar m.json", Action::Invalid, 1, false, 1.0, 0.5, "opção desconhecida: --tocar"},
        Row{"m.json --loops 2", Action::Invalid, 1, false, 1.0, 0.5,
            "--loops só vale junto com --play"},
        Row{"a.json b.json", Action::Invalid, 1, false, 1.0, 0.5, "argumento a mais: b.json"},
        Row{"--play a.json b.json", Action::Invalid, 1, false, 1.0, 0.5,
            "argumento a mais: b.json"},
        Row{"--play a.json --play b.json", Action::Invalid, 1, false, 1.0, 0.5,
            "--play foi dado mais de uma vez"}),
    row_name);

std::filesystem::path under_root(const QString& path) {
    return std::filesystem::path((QDir::rootPath() + path).toStdU16String());
}

// On Windows a path from the root takes the folder's drive.
TEST(CommandLine, AFileIsTakenFromTheFolderTheProgramWasStartedIn) {
    EXPECT_EQ(parse("--play sub/../ação.json").file,
              under_root(QStringLiteral("pasta/de/início/ação.json")));
    EXPECT_EQ(parse("/outra/m.json").file, under_root(QStringLiteral("outra/m.json")));
}

TEST(CommandLine, TheHelpNamesEveryOptionWithTheTablesBounds) {
    const std::string help = CommandLine::help_text().toStdString();
    for (const char* part : {"--play ARQUIVO", "--loops N", "--forever", "--speed X", "--pause S",
                             "--help", "--version", "de 1 a 9999 (padrão 1)",
                             "de 0.1 a 10.0 (padrão 1.0)", "de 0.0 a 60.0 (padrão 0.5)"})
        EXPECT_NE(help.find(part), std::string::npos) << part;
    EXPECT_EQ(CommandLine::version_text().toStdString(), "Vantorix Ostrelo Pro 3.0\n");
}

// The numbers scripts and schedulers read.
TEST(ExitStatus, EachWayAReplayEndsHasItsNumber) {
    using End = vo::Player::End;
    EXPECT_EQ(vo::code(vo::exit_status_for(End::Finished)), 0);
    EXPECT_EQ(vo::code(vo::exit_status_for(End::Stopped)), 1);
    EXPECT_EQ(vo::code(vo::ExitStatus::Unreadable), 2);
    EXPECT_EQ(vo::code(vo::exit_status_for(End::StoppedAtGuard)), 3);
    EXPECT_EQ(vo::code(vo::ExitStatus::Usage), 4);
    EXPECT_EQ(vo::code(vo::ExitStatus::Refused), 5);
    EXPECT_EQ(vo::code(vo::exit_status_for(End::Failed)), 6);
}

}  // namespace
