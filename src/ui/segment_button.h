#pragma once

#include <QRadioButton>

namespace vo::ui {

// One segment of a SegmentedSelector: a radio button, so that a screen reader announces the
// segments as one group of choices, painted as a rounded segment with its text centred. The
// chosen one is filled ACCENT (ACCENT_HOV under the pointer) with black text, the others BG_CARD
// (BG_DARK under the pointer) with light text.
class SegmentButton : public QRadioButton {
    Q_OBJECT
public:
    static constexpr int HEIGHT = 26;

    explicit SegmentButton(const QString& text, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    // The whole segment takes the click, not just a radio button's indicator and text.
    bool hitButton(const QPoint& pos) const override;
};

}  // namespace vo::ui
