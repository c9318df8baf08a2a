#include "ui/segmented_selector.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QPushButton>

#include "ui/palette.h"

namespace vo::ui {

SegmentedSelector::SegmentedSelector(const QStringList& labels, QWidget* parent)
    : QFrame(parent), group_(new QButtonGroup(this)), labels_(labels) {
    setObjectName(QStringLiteral("segmented"));
    setStyleSheet(
        QStringLiteral("#segmented { background: %1; border-radius: 6px; }"
                       "#segmented QPushButton { background: %1; color: %2; border: none;"
                       " border-radius: 5px; padding: 0 4px; }"
                       "#segmented QPushButton:hover { background: %3; }"
                       "#segmented QPushButton:checked { background: %4; color: #000000; }"
                       "#segmented QPushButton:checked:hover { background: %5; }")
            .arg(BG_CARD, TXT_LIGHT, BG_DARK, ACCENT, ACCENT_HOV));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(2, 2, 2, 2);
    row->setSpacing(2);
    group_->setExclusive(true);
    for (const QString& label : labels_) {
        auto* b = new QPushButton(label, this);
        b->setCheckable(true);
        b->setFont(ui_font(10));
        b->setFixedHeight(26);
        b->setCursor(Qt::PointingHandCursor);
        b->setFocusPolicy(Qt::TabFocus);
        b->setMinimumWidth(10);
        group_->addButton(b);
        row->addWidget(b, 1);
    }
    // Clicking the segment already chosen changes nothing, so it says nothing.
    connect(group_, &QButtonGroup::buttonToggled, this, [this](QAbstractButton* b, bool on) {
        if (on) emit selected(b->text());
    });
}

QString SegmentedSelector::current() const {
    QAbstractButton* b = group_->checkedButton();
    return b ? b->text() : QString();
}

QPushButton* SegmentedSelector::button(const QString& label) const {
    for (QAbstractButton* b : group_->buttons())
        if (b->text() == label) return static_cast<QPushButton*>(b);
    return nullptr;
}

void SegmentedSelector::set_current(const QString& label) {
    const QSignalBlocker block(this);
    if (QPushButton* b = button(label)) {
        b->setChecked(true);
        return;
    }
    // No segment matches: show none chosen.
    group_->setExclusive(false);
    for (QAbstractButton* b : group_->buttons()) b->setChecked(false);
    group_->setExclusive(true);
}

}  // namespace vo::ui
