#include "app/shell_widgets.h"

#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>

#include "ui/palette.h"

namespace vo {

QSize primary_screen_size() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry().size() : QSize(1920, 1080);
}

QString label_style(const QString& color) {
    return QStringLiteral("color: %1; background: transparent;").arg(color);
}

QString frame_style(const QString& name, const QString& fill, int radius) {
    return QStringLiteral("QFrame#%1 { background: %2; border: none; border-radius: %3px; }")
        .arg(name, fill)
        .arg(radius);
}

QLabel* make_label(const QString& text, const QFont& font, const QString& color, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setFont(font);
    label->setStyleSheet(label_style(color));
    return label;
}

QProgressBar* make_accent_bar(int width, QWidget* parent) {
    auto* bar = new QProgressBar(parent);
    bar->setRange(0, 1000);
    bar->setValue(0);
    bar->setTextVisible(false);
    bar->setFixedSize(width, 8);
    bar->setStyleSheet(
        QStringLiteral("QProgressBar { background: %1; border: none; border-radius: 4px; }"
                       "QProgressBar::chunk { background: %2; border-radius: 4px; }")
            .arg(ui::BG_CARD, ui::ACCENT));
    return bar;
}

}  // namespace vo
