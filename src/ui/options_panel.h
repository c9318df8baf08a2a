#pragma once

#include <QFrame>
#include <functional>
#include <vector>

#include "model/option_table.h"
#include "model/options.h"

class QLabel;
class QProgressBar;
class QSlider;

namespace vo::ui {

class AccentCheckBox;
class SpinRow;

// A slider for a real option moves in steps of its last decimal: 100 steps to 1.0 for two.
constexpr int slider_scale(const OptionRow& setting) {
    int scale = 1;
    for (int i = 0; i < setting.decimals; ++i) scale *= 10;
    return scale;
}

// A value in those steps, to the nearest.
constexpr int slider_units(const OptionRow& setting, double value) {
    const double units = value * slider_scale(setting);
    return static_cast<int>(units < 0 ? units - 0.5 : units + 0.5);
}

// The options card: every control bound to its option both ways (an edit sets the option at
// once; an option set elsewhere, e.g. by the settings file, shows in its control), and the
// playback progress the player drives through set_progress(). The options must outlive the
// panel.
class OptionsPanel : public QFrame {
    Q_OBJECT

public:
    // The speed slider moves in steps of the speed's last decimal: hundredths, 0.10 to 10.00.
    static constexpr const OptionRow& SPEED = option_row(&Options::speed);
    static constexpr int SPEED_SCALE = slider_scale(SPEED);
    static constexpr int SPEED_MIN = slider_units(SPEED, SPEED.minimum);
    static constexpr int SPEED_MAX = slider_units(SPEED, SPEED.maximum);
    static constexpr int PROGRESS_STEPS = 1000;

    explicit OptionsPanel(Options& options, QWidget* parent = nullptr);
    ~OptionsPanel() override;

    // A spin row for a numeric option, with its step and range from its row of OPTION_TABLE.
    SpinRow* _spin_row(QWidget* parent, const QString& label, const OptionRow& setting);

    // fraction in 0..1 (clamped); text goes to lbl_progress.
    void set_progress(double fraction, const QString& text);
    double progress_fraction() const;

    // "{v:.1f}×"; "{v:.1e}×" from a billion on.
    static QString speed_text(double speed);

    SpinRow* spin_loops = nullptr;
    AccentCheckBox* chk_infinite_loop = nullptr;
    QLabel* lbl_speed = nullptr;
    QSlider* slider_speed = nullptr;
    SpinRow* spin_loop_delay = nullptr;
    AccentCheckBox* chk_wait_for_screen = nullptr;
    SpinRow* spin_screen_wait = nullptr;
    AccentCheckBox* chk_follow_window = nullptr;
    AccentCheckBox* chk_pause_on_input = nullptr;
    AccentCheckBox* chk_record_move = nullptr;
    AccentCheckBox* chk_record_scroll = nullptr;
    AccentCheckBox* chk_ignore_hotkeys = nullptr;
    QProgressBar* progress = nullptr;
    QLabel* lbl_progress = nullptr;

private:
    AccentCheckBox* bind_check(const QString& text, BoolOption& option);
    void show_speed(const std::string& text);

    Options& options_;
    std::vector<std::function<void()>> unsubscribe_;
};

}  // namespace vo::ui
