#pragma once

#include <QCheckBox>

namespace vo::ui {

// A check box with a rounded ACCENT box and a dark tick, painted here because a style sheet
// cannot draw the tick without an image file.
class AccentCheckBox : public QCheckBox {
    Q_OBJECT
public:
    explicit AccentCheckBox(const QString& text, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override;

private:
    static constexpr int kBox = 22;
    static constexpr int kGap = 8;
};

}  // namespace vo::ui
