#pragma once

#include <QFrame>
#include <QStringList>

class QAbstractButton;
class QButtonGroup;

namespace vo::ui {

// A row of exclusive segments on a BG_CARD track; the chosen one is filled ACCENT
// (ACCENT_HOV under the pointer) with black text, as light text would not be readable on it. A
// click on another segment emits selected(label); setting the choice from code does not.
// For the keyboard the row is one radio group: Tab stops once, at the chosen segment, and the
// arrow keys move the choice along the row.
class SegmentedSelector : public QFrame {
    Q_OBJECT

public:
    explicit SegmentedSelector(const QStringList& labels, QWidget* parent = nullptr);

    // The chosen label, empty when none is.
    QString current() const;
    // Chooses this label without emitting; an unknown label leaves no segment chosen.
    void set_current(const QString& label);
    QAbstractButton* button(const QString& label) const;

signals:
    void selected(const QString& label);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Only the chosen segment (the first when none is) is a Tab stop.
    void update_tab_stop();
    void choose_next(QAbstractButton* from, int direction);

    QButtonGroup* group_;
    QStringList labels_;
};

}  // namespace vo::ui
