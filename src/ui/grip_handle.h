#pragma once

#include <QLabel>

namespace vo::ui {

// The floating bar's drag handle. It keeps its text ("⋮⋮") for its size and for screen readers,
// but draws two columns of three round dots in its text colour instead: the font's thin dots
// nearly vanish at the bar's sizes, and painted ones stay crisp at every scale.
class GripHandle : public QLabel {
    Q_OBJECT
public:
    GripHandle(const QString& text, const QColor& color, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor color_;
};

}  // namespace vo::ui
