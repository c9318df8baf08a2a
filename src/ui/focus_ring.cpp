#include "ui/focus_ring.h"

#include <QApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QWidget>

#include "ui/focus_ring_overlay.h"

namespace vo::ui {

FocusRing::FocusRing(QObject* parent) : QObject(parent) {
    qApp->installEventFilter(this);
}

FocusRing::~FocusRing() {
    // Null when the ring goes with the application itself.
    if (qApp) qApp->removeEventFilter(this);
    delete overlay_.data();
}

bool FocusRing::is_shown() const {
    return overlay_ && overlay_->isVisible();
}

QRect FocusRing::geometry() const {
    return overlay_ ? overlay_->geometry() : QRect();
}

bool FocusRing::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::KeyPress: {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Tab || key == Qt::Key_Backtab) keyboard_ = true;
            break;
        }
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            keyboard_ = false;
            hide();
            break;
        case QEvent::FocusIn:
            if (auto* w = qobject_cast<QWidget*>(watched); w && w == QApplication::focusWidget()) {
                const auto reason = static_cast<QFocusEvent*>(event)->reason();
                if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason)
                    keyboard_ = true;
                if (keyboard_) {
                    show_around(w);
                } else {
                    hide();
                }
            }
            break;
        case QEvent::FocusOut:
            if (watched == target_) hide();
            break;
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Show:
            if (watched == target_) follow();
            break;
        case QEvent::Hide:
            if (watched == target_) hide();
            break;
        default:
            break;
    }
    return QObject::eventFilter(watched, event);
}

void FocusRing::show_around(QWidget* target) {
    QWidget* window = target->window();
    if (!window || window == target) {
        hide();
        return;
    }
    if (!overlay_ || overlay_->parentWidget() != window) {
        delete overlay_.data();
        overlay_ = new FocusRingOverlay(window);
    }
    target_ = target;
    follow();
}

void FocusRing::hide() {
    target_ = nullptr;
    if (overlay_) overlay_->hide();
}

void FocusRing::follow() {
    if (!overlay_ || !target_) return;
    const int out = FocusRingOverlay::OUTSET;
    overlay_->setGeometry(QRect(target_->mapTo(target_->window(), QPoint(0, 0)), target_->size())
                              .adjusted(-out, -out, out, out));
    overlay_->raise();
    overlay_->show();
}

}  // namespace vo::ui
