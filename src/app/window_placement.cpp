#include "app/window_placement.h"

#include <QTimer>
#include <QWidget>
#include <QWindow>

#include "app/window_fit.h"
#include "app/window_geometry.h"
#include "ui/widget_helpers.h"

namespace vo {

QRect WindowPlacement::usable_area(const QWidget& window) {
    // The window manager's frame must fit too: its size once the window has one, a usual
    // title bar and border before.
    QMargins frame(8, 32, 8, 8);
    if (window.isVisible() && window.frameGeometry() != window.geometry()) {
        const QRect outer = window.frameGeometry(), inner = window.geometry();
        frame = QMargins(inner.left() - outer.left(), inner.top() - outer.top(),
                         outer.right() - inner.right(), outer.bottom() - inner.bottom());
    }
    const QRect available = ui::primary_screen_available();
    return available.isEmpty() ? available : available.marginsRemoved(frame);
}

void WindowPlacement::restore(QWidget& window, const std::optional<QString>& geometry,
                              const QString& fallback) {
    window.setWindowState(window.windowState() & ~Qt::WindowMinimized);
    window.showNormal();

    auto wanted = WindowGeometry::parse(geometry.value_or(fallback));
    if (!wanted) wanted = WindowGeometry::parse(fallback);
    const QRect target =
        WindowFit::inside(wanted->resolve(ui::primary_screen_size()), usable_area(window));
    window.resize(target.size());
    window.move(target.topLeft());
    bring_forward(window);
}

void WindowPlacement::bring_forward(QWidget& window) {
    if (window.isMinimized()) {
        window.setWindowState(window.windowState() & ~Qt::WindowMinimized);
        window.show();
    }
    // A moment on top brings the window in front of other programs' windows.
    if (QWindow* handle = window.windowHandle()) {
        handle->setFlags(handle->flags() | Qt::WindowStaysOnTopHint);
        QTimer::singleShot(10, &window, [&window] {
            if (QWindow* w = window.windowHandle())
                w->setFlags(w->flags() & ~Qt::WindowStaysOnTopHint);
        });
    }
    window.raise();
    window.activateWindow();
    // The keys go back to the control that had them; the window itself only when none did.
    if (QWidget* control = window.focusWidget(); control && control != &window) {
        control->setFocus(Qt::ActiveWindowFocusReason);
    } else {
        window.setFocus();
    }
}

}  // namespace vo
