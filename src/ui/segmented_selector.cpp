#include "ui/segmented_selector.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QKeyEvent>

#include "ui/palette.h"
#include "ui/segment_button.h"

namespace vo::ui {

SegmentedSelector::SegmentedSelector(const QStringList& labels, QWidget* parent)
    : QFrame(parent), group_(new QButtonGroup(this)), labels_(labels) {
    setObjectName(QStringLiteral("segmented"));
    setStyleSheet(
        QStringLiteral("#segmented { background: %1; border-radius: 6px; }").arg(BG_CARD));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(2, 2, 2, 2);
    row->setSpacing(2);
    group_->setExclusive(true);
    for (const QString& label : labels_) {
        auto* b = new SegmentButton(label, this);
        b->installEventFilter(this);
        group_->addButton(b);
        row->addWidget(b, 1);
    }
    update_tab_stop();
    // Clicking the segment already chosen changes nothing, so it says nothing.
    connect(group_, &QButtonGroup::buttonToggled, this, [this](QAbstractButton* b, bool on) {
        update_tab_stop();
        if (on) emit selected(b->text());
    });
}

void SegmentedSelector::update_tab_stop() {
    QAbstractButton* stop = group_->checkedButton();
    const QList<QAbstractButton*> buttons = group_->buttons();
    if (!stop && !buttons.isEmpty()) stop = buttons.front();
    for (QAbstractButton* b : buttons) b->setFocusPolicy(b == stop ? Qt::TabFocus : Qt::NoFocus);
}

bool SegmentedSelector::eventFilter(QObject* watched, QEvent* event) {
    auto* b = qobject_cast<QAbstractButton*>(watched);
    if (b && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if ((key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            switch (key->key()) {
                case Qt::Key_Left:
                case Qt::Key_Up:
                    choose_next(b, -1);
                    return true;
                case Qt::Key_Right:
                case Qt::Key_Down:
                    choose_next(b, +1);
                    return true;
                default:
                    break;
            }
        }
    }
    return QFrame::eventFilter(watched, event);
}

// As in any radio group: the neighbour, round at the ends, is chosen and takes the focus.
void SegmentedSelector::choose_next(QAbstractButton* from, int direction) {
    const QList<QAbstractButton*> buttons = group_->buttons();
    const auto n = static_cast<int>(buttons.size());
    if (n == 0) return;
    const int at = static_cast<int>(buttons.indexOf(from));
    QAbstractButton* next = buttons.at(((at + direction) % n + n) % n);
    if (!next->isChecked()) next->click();
    // A keyboard move, like Tab, so the focus ring follows it.
    next->setFocus(Qt::TabFocusReason);
}

QString SegmentedSelector::current() const {
    QAbstractButton* b = group_->checkedButton();
    return b ? b->text() : QString();
}

QAbstractButton* SegmentedSelector::button(const QString& label) const {
    for (QAbstractButton* b : group_->buttons())
        if (b->text() == label) return b;
    return nullptr;
}

void SegmentedSelector::set_current(const QString& label) {
    const QSignalBlocker block(this);
    if (QAbstractButton* b = button(label)) {
        b->setChecked(true);
        return;
    }
    // No segment matches: show none chosen.
    group_->setExclusive(false);
    for (QAbstractButton* b : group_->buttons()) b->setChecked(false);
    group_->setExclusive(true);
}

}  // namespace vo::ui
