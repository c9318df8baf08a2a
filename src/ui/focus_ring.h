#pragma once

#include <QObject>
#include <QPointer>
#include <QRect>

class QWidget;

namespace vo::ui {

class FocusRingOverlay;

// The one keyboard focus indicator of every window: a quiet rounded outline around the focused
// control, shown only while the user moves the focus with the keyboard (Tab, Shift+Tab) and
// hidden as soon as the mouse is used, so a focus the program hands back (after a box closes,
// say) draws nothing. Watches the whole application while it exists.
class FocusRing : public QObject {
    Q_OBJECT
public:
    explicit FocusRing(QObject* parent = nullptr);
    ~FocusRing() override;

    bool is_shown() const;
    // Where the ring is drawn, in its window's coordinates.
    QRect geometry() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void show_around(QWidget* target);
    void hide();
    void follow();

    bool keyboard_ = false;
    QPointer<QWidget> target_;
    QPointer<FocusRingOverlay> overlay_;
};

}  // namespace vo::ui
