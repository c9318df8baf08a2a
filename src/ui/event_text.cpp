#include "ui/event_text.h"

#include <cmath>

namespace vo::ui {
namespace {

QString member(const MacroEvent& event, std::string_view name) {
    return QString::fromStdString(event.member_text(name));
}

// A scroll step absent from the record counts as no step.
QString step_or_zero(const MacroEvent& event, std::string_view name) {
    return event.has(name) ? member(event, name) : QStringLiteral("0");
}

}  // namespace

QString _pretty_type(const MacroEvent& event) {
    switch (event.type()) {
        case EventType::MouseClick:
            return QStringLiteral("🖱  Clique");
        case EventType::MouseScroll:
            return QStringLiteral("🖱  Scroll");
        case EventType::MouseMove:
            return QStringLiteral("🖱  Mover");
        case EventType::KeyPress:
            return QStringLiteral("⌨  Tecla ↓");
        case EventType::KeyRelease:
            return QStringLiteral("⌨  Tecla ↑");
        case EventType::Other:
            break;
    }
    return QString::fromStdString(event.type_name());
}

QString _pretty_details(const MacroEvent& event) {
    const QString xy = QStringLiteral("X:%1  Y:%2").arg(member(event, "x"), member(event, "y"));
    switch (event.type()) {
        case EventType::MouseClick: {
            const bool pressed = event.get_truth("pressed").value_or(false);
            return (pressed ? QStringLiteral("Press ") : QStringLiteral("Release ")) +
                   member(event, "button") + QStringLiteral("  →  ") + xy;
        }
        case EventType::MouseScroll:
            return QStringLiteral("dx:%1  dy:%2  em ")
                       .arg(step_or_zero(event, "dx"), step_or_zero(event, "dy")) +
                   xy;
        case EventType::MouseMove:
            return xy;
        case EventType::KeyPress:
        case EventType::KeyRelease:
        case EventType::Other:
            break;
    }
    return QStringLiteral("tecla: ") + member(event, "key");
}

QString time_text(const MacroEvent& event) {
    const double t = event.time();
    if (std::isnan(t)) return member(event, "time");
    return QString::number(t, 'f', 3);
}

}  // namespace vo::ui
