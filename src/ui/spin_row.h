#pragma once

#include <QFrame>

#include "model/number_option.h"
#include "model/option_table.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace vo::ui {

// A labelled numeric entry with "▲"/"▼" arrows, bound to a NumberOption both ways. Typing
// stores the text as typed (unclamped, even when it is not a number); only the arrows step,
// clamp to the option's [minimum, maximum] and round (to an integer, or to the option's
// decimals for a real one), all as its OptionRow says.
class SpinRow : public QFrame {
    Q_OBJECT

public:
    SpinRow(const QString& label, NumberOption& option, const OptionRow& setting,
            QWidget* parent = nullptr);
    ~SpinRow() override;

    // What "▲" and "▼" do: current ± step, current being the option's value, or the minimum
    // when the option cannot be read.
    void step_up() { step_by(+1); }
    void step_down() { step_by(-1); }

    QLabel* label = nullptr;
    QLineEdit* entry = nullptr;
    QPushButton* btn_up = nullptr;
    QPushButton* btn_down = nullptr;

private:
    void step_by(int direction);
    void apply(double value);
    void show_text(const QString& text);

    NumberOption& option_;
    const OptionRow spec_;
    int subscription_ = 0;
};

}  // namespace vo::ui
