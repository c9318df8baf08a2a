#include "ui/widget_helpers.h"

#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QVBoxLayout>

#include "ui/palette.h"

namespace vo::ui {

QSize primary_screen_size() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry().size() : QSize(1920, 1080);
}

QRect primary_screen_available() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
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

QLabel* make_label(const QString& text, int size, bool bold, const QString& color,
                   QWidget* parent) {
    return make_label(text, ui_font(size, bold), color, parent);
}

QFrame* separator(QWidget* parent) {
    auto* line = new QFrame(parent);
    line->setFixedHeight(1);
    line->setStyleSheet(QStringLiteral("background: %1; border: none;").arg(BG_CARD));
    return line;
}

void add_padded(QVBoxLayout* column, QWidget* w, int left, int top, int right, int bottom) {
    auto* box = new QHBoxLayout;
    box->setContentsMargins(left, top, right, bottom);
    box->setSpacing(0);
    box->addWidget(w);
    column->addLayout(box);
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
            .arg(BG_CARD, ACCENT));
    return bar;
}

}  // namespace vo::ui
