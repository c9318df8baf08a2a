#include "app/command_line.h"

#include <QCommandLineParser>
#include <string>

#include "model/app_info.h"
#include "model/number_text.h"
#include "model/option_table.h"

namespace vo {

namespace {

constexpr const OptionRow& kLoops = option_row(&Options::loops);
constexpr const OptionRow& kSpeed = option_row(&Options::speed);
constexpr const OptionRow& kPause = option_row(&Options::loop_delay);

QString number_text(const OptionRow& setting, double value) {
    if (setting.kind == OptionKind::Integer) return QString::number(static_cast<qint64>(value));
    return QString::fromStdString(format_real(value));
}

QString default_text(const OptionRow& setting) {
    return QString::fromUtf8(setting.default_text.data(),
                             static_cast<qsizetype>(setting.default_text.size()));
}

// "de 0.1 a 10.0"
QString range_text(const OptionRow& setting) {
    return QStringLiteral("de %1 a %2")
        .arg(number_text(setting, setting.minimum), number_text(setting, setting.maximum));
}

// The option's value within its row's range, or the message naming it.
std::optional<double> read_bounded(const OptionRow& setting, const QString& name,
                                   const QString& text, QString& error) {
    const std::string utf8 = text.toStdString();
    std::optional<double> value;
    if (setting.kind == OptionKind::Integer) {
        if (const auto i = parse_integer_text(utf8)) value = static_cast<double>(*i);
    } else {
        value = parse_real_text(utf8);
    }
    if (!value || !(*value >= setting.minimum && *value <= setting.maximum)) {
        error = QStringLiteral("valor inválido para %1: \"%2\" (use %3 %4)")
                    .arg(name, text,
                         setting.kind == OptionKind::Integer ? QStringLiteral("um número inteiro")
                                                             : QStringLiteral("um número"),
                         range_text(setting));
        return std::nullopt;
    }
    return value;
}

double default_value(const OptionRow& setting) {
    return *parse_real_text(setting.default_text);
}

CommandLine invalid(QString error) {
    CommandLine line;
    line.action = CommandLine::Action::Invalid;
    line.error = std::move(error);
    return line;
}

// The options Qt's application object takes for itself (-platform, -style, ...): they are
// passed on to it and mean nothing here.
QStringList without_qt_options(const QStringList& arguments) {
    static const QStringList with_value{
        QStringLiteral("platform"),        QStringLiteral("platformpluginpath"),
        QStringLiteral("platformtheme"),   QStringLiteral("plugin"),
        QStringLiteral("qwindowgeometry"), QStringLiteral("qwindowicon"),
        QStringLiteral("qwindowtitle"),    QStringLiteral("session"),
        QStringLiteral("style"),           QStringLiteral("stylesheet"),
        QStringLiteral("display"),         QStringLiteral("geometry"),
        QStringLiteral("title"),           QStringLiteral("name"),
        QStringLiteral("visual"),          QStringLiteral("qmljsdebugger")};
    static const QStringList flags{QStringLiteral("reverse"), QStringLiteral("widgetcount"),
                                   QStringLiteral("nograb"),  QStringLiteral("dograb"),
                                   QStringLiteral("sync"),    QStringLiteral("testability")};
    QStringList out;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (argument == QStringLiteral("--")) {
            out += arguments.mid(i);
            break;
        }
        // Qt reads "-platform" and "--platform" alike.
        QString name = argument.startsWith(QStringLiteral("--")) ? argument.mid(2)
                       : argument.startsWith(QLatin1Char('-'))   ? argument.mid(1)
                                                                 : QString();
        const qsizetype equals = name.indexOf(QLatin1Char('='));
        if (equals >= 0) name.truncate(equals);
        if (flags.contains(name)) continue;
        if (with_value.contains(name)) {
            if (equals < 0) ++i;  // its value follows
            continue;
        }
        out.push_back(argument);
    }
    return out;
}

std::filesystem::path absolute(const QDir& folder, const QString& file) {
    return std::filesystem::path(QDir::cleanPath(folder.absoluteFilePath(file)).toStdU16String());
}

}  // namespace

CommandLine CommandLine::parse(const QStringList& given, const QDir& folder) {
    const QStringList arguments = without_qt_options(given);
    QCommandLineParser parser;
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")}, {});
    const QCommandLineOption version(QStringLiteral("version"), {});
    const QCommandLineOption play(QStringLiteral("play"), {}, QStringLiteral("ARQUIVO"));
    const QCommandLineOption loops(QStringLiteral("loops"), {}, QStringLiteral("N"));
    const QCommandLineOption endless(QStringLiteral("forever"), {});
    const QCommandLineOption speed(QStringLiteral("speed"), {}, QStringLiteral("X"));
    const QCommandLineOption pause(QStringLiteral("pause"), {}, QStringLiteral("S"));
    parser.addOptions({help, version, play, loops, endless, speed, pause});

    // The parser takes the program's name first.
    if (!parser.parse(QStringList{QStringLiteral("vantorix-ostrelo")} + arguments)) {
        if (const QStringList unknown = parser.unknownOptionNames(); !unknown.isEmpty()) {
            const QString& name = unknown.front();
            return invalid(
                QStringLiteral("opção desconhecida: %1%2")
                    .arg(name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--"), name));
        }
        // The one other failure: a value option at the end, without its value.
        for (const QCommandLineOption* option : {&play, &loops, &speed, &pause}) {
            const QString name = QStringLiteral("--") + option->names().front();
            if (!arguments.isEmpty() &&
                (arguments.back() == name || arguments.back() == name.mid(1)))
                return invalid(QStringLiteral("falta o valor de %1").arg(name));
        }
        return invalid(parser.errorText());
    }
    if (parser.isSet(help)) {
        CommandLine line;
        line.action = Action::Help;
        return line;
    }
    if (parser.isSet(version)) {
        CommandLine line;
        line.action = Action::Version;
        return line;
    }

    const QStringList files = parser.positionalArguments();
    CommandLine line;
    if (!parser.isSet(play)) {
        for (const QCommandLineOption* option : {&loops, &endless, &speed, &pause}) {
            if (parser.isSet(*option))
                return invalid(
                    QStringLiteral("--%1 só vale junto com --play").arg(option->names().front()));
        }
        if (files.size() > 1) return invalid(QStringLiteral("argumento a mais: %1").arg(files[1]));
        if (files.isEmpty()) return line;
        line.action = Action::Open;
        line.file = absolute(folder, files.front());
        return line;
    }

    const QStringList plays = parser.values(play);
    if (plays.size() > 1) return invalid(QStringLiteral("--play foi dado mais de uma vez"));
    if (!files.isEmpty()) return invalid(QStringLiteral("argumento a mais: %1").arg(files[0]));
    if (plays.front().isEmpty()) return invalid(QStringLiteral("falta o valor de --play"));
    if (parser.isSet(loops) && parser.isSet(endless))
        return invalid(QStringLiteral("--loops e --forever não podem ser usados juntos"));
    for (const QCommandLineOption* option : {&loops, &speed, &pause}) {
        if (parser.values(*option).size() > 1)
            return invalid(
                QStringLiteral("--%1 foi dado mais de uma vez").arg(option->names().front()));
    }

    line.action = Action::Play;
    line.file = absolute(folder, plays.front());
    line.request.loops = static_cast<std::int64_t>(default_value(kLoops));
    line.request.infinite = parser.isSet(endless);
    line.request.speed = default_value(kSpeed);
    line.request.pause = default_value(kPause);
    QString error;
    if (parser.isSet(loops)) {
        const auto value =
            read_bounded(kLoops, QStringLiteral("--loops"), parser.value(loops), error);
        if (!value) return invalid(error);
        line.request.loops = static_cast<std::int64_t>(*value);
    }
    if (parser.isSet(speed)) {
        const auto value =
            read_bounded(kSpeed, QStringLiteral("--speed"), parser.value(speed), error);
        if (!value) return invalid(error);
        line.request.speed = *value;
    }
    if (parser.isSet(pause)) {
        const auto value =
            read_bounded(kPause, QStringLiteral("--pause"), parser.value(pause), error);
        if (!value) return invalid(error);
        line.request.pause = *value;
    }
    return line;
}

QString CommandLine::help_text() {
    return QStringLiteral(
               "Uso: vantorix-ostrelo [ARQUIVO]\n"
               "     vantorix-ostrelo --play ARQUIVO [--loops N | --forever] [--speed X] "
               "[--pause S]\n"
               "\n"
               "Sem argumentos, abre o programa; com ARQUIVO, abre esse macro.\n"
               "\n"
               "Opções:\n"
               "  --play ARQUIVO  abre o macro, reproduz com a barra flutuante (a janela\n"
               "                  minimizada, como com F9) e sai quando a reprodução termina\n"
               "  --loops N       repetições, %1 (padrão %2)\n"
               "  --forever       repete sem fim, até ESC\n"
               "  --speed X       velocidade, %3 (padrão %4)\n"
               "  --pause S       pausa entre repetições em segundos, %5 (padrão %6)\n"
               "  -h, --help      mostra esta ajuda e sai\n"
               "  --version       mostra a versão e sai\n"
               "\n"
               "As opções de reprodução valem só para essa reprodução: as opções salvas\n"
               "do programa não mudam. Com o programa já aberto, o pedido vai para ele.\n"
               "\n"
               "Códigos de saída:\n"
               "  0  a reprodução terminou\n"
               "  1  o usuário parou a reprodução (ESC, a barra, ou fechou o programa)\n"
               "  2  o arquivo não pôde ser lido\n"
               "  3  uma verificação pausou a reprodução e o usuário a parou\n"
               "  4  argumentos inválidos\n"
               "  5  recusado: o programa já aberto está gravando, reproduzindo ou com uma\n"
               "     caixa aberta\n"
               "  6  a reprodução não pôde ser feita (o envio de entrada falhou)\n")
        .arg(range_text(kLoops), default_text(kLoops), range_text(kSpeed), default_text(kSpeed),
             range_text(kPause), default_text(kPause));
}

QString CommandLine::version_text() {
    return QStringLiteral("%1 %2\n").arg(QString::fromUtf8(APP_TITLE), QString::fromUtf8(APP_VER));
}

QString CommandLine::usage_hint() {
    return QStringLiteral("Use vantorix-ostrelo --help para ver as opções.\n");
}

}  // namespace vo
