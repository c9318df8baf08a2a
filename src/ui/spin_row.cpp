#include "ui/spin_row.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

#include "ui/palette.h"

namespace vo::ui {
namespace {

QPushButton* arrow_button(const QString& text, QWidget* parent) {
    auto* b = new QPushButton(text, parent);
    b->setFixedSize(20, 14);
    b->setFont(ui_font(8, true));
    b->setCursor(Qt::PointingHandCursor);
    b->setFocusPolicy(Qt::NoFocus);
    b->setAutoRepeat(true);
    b->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; border: none;"
                                    " border-radius: 4px; padding: 0; }"
                                    "QPushButton:hover { background: %3; }")
                         .arg(BG_CARD, TXT_LIGHT, BG_DARK));
    return b;
}

// Rounds the way decimal text does (to 2 decimals: 0.125 → 0.12, 0.135 → 0.14), not by
// scaling, which would misround values such as 1.005.
double round_to(double value, int decimals) {
    char buf[400];  // room for the widest double in fixed form
    std::snprintf(buf, sizeof buf, "%.*f", decimals, value);
    return std::strtod(buf, nullptr);
}

bool is_int(const OptionRow& setting) {
    return setting.kind == OptionKind::Integer;
}

}  // namespace

SpinRow::SpinRow(const QString& text, NumberOption& option, const OptionRow& setting,
                 QWidget* parent)
    : QFrame(parent), option_(option), spec_(setting) {
    setObjectName(QStringLiteral("spinRow"));
    setStyleSheet(QStringLiteral("#spinRow { background: transparent; }"));

    label = new QLabel(text, this);
    label->setFont(ui_font(11));
    label->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(TXT_MUTED));

    entry = new QLineEdit(QString::fromStdString(option_.text()), this);
    entry->setFixedWidth(60);
    entry->setAlignment(Qt::AlignCenter);
    entry->setFont(ui_font(11));
    entry->setStyleSheet(
        QStringLiteral("QLineEdit { background: %1; color: %2; border: 1px solid %3;"
                       " border-radius: 6px; padding: 2px 2px;"
                       " selection-background-color: %4; selection-color: #000000; }")
            .arg(BG_DARK, TXT_LIGHT, BG_CARD, ACCENT));

    btn_up = arrow_button(QStringLiteral("▲"), this);
    btn_down = arrow_button(QStringLiteral("▼"), this);
    label->setBuddy(entry);
    entry->setAccessibleName(text);
    btn_up->setAccessibleName(QStringLiteral("Aumentar ") + text);
    btn_down->setAccessibleName(QStringLiteral("Diminuir ") + text);

    auto* arrows = new QVBoxLayout;
    arrows->setContentsMargins(0, 0, 0, 0);
    arrows->setSpacing(1);
    arrows->addWidget(btn_up);
    arrows->addWidget(btn_down);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(label, 1);
    row->addSpacing(6);
    row->addWidget(entry);
    row->addSpacing(3);
    row->addLayout(arrows);

    connect(entry, &QLineEdit::textEdited, this,
            [this](const QString& typed) { option_.set_text(typed.toStdString()); });
    connect(btn_up, &QPushButton::clicked, this, [this] { step_up(); });
    connect(btn_down, &QPushButton::clicked, this, [this] { step_down(); });

    subscription_ = option_.subscribe([this](const std::string& value) {
        const QString text = QString::fromStdString(value);
        QMetaObject::invokeMethod(
            this, [this, text] { show_text(text); }, Qt::AutoConnection);
    });
}

SpinRow::~SpinRow() {
    option_.unsubscribe(subscription_);
}

void SpinRow::show_text(const QString& text) {
    if (entry->text() != text) entry->setText(text);
}

void SpinRow::step_by(int direction) {
    double current = spec_.minimum;
    try {
        current = is_int(spec_) ? static_cast<double>(option_.read_int()) : option_.read_real();
    } catch (const std::invalid_argument&) {
        current = spec_.minimum;
    }
    apply(current + direction * spec_.step);
}

void SpinRow::apply(double value) {
    const double v = std::clamp(value, spec_.minimum, spec_.maximum);
    if (is_int(spec_))
        option_.set_int(static_cast<std::int64_t>(std::llround(v)));
    else
        option_.set_real(round_to(v, spec_.decimals));
}

}  // namespace vo::ui
