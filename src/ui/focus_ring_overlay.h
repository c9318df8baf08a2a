#pragma once

#include <QWidget>

namespace vo::ui {

// The drawn part of the focus ring: a see-through widget on top of its window that only
// paints a rounded outline and lets every click through.
class FocusRingOverlay : public QWidget {
    Q_OBJECT
public:
    // How far the outline stands outside the control.
    static constexpr int OUTSET = 3;

    explicit FocusRingOverlay(QWidget* window);

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace vo::ui
