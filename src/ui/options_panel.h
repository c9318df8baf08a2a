#pragma once

#include <QFrame>
#include <functional>
#include <vector>

#include "model/options.h"

class QLabel;
class QProgressBar;
class QSlider;

namespace vo::ui {

class AccentCheckBox;
class SpinRow;

// The options card: every control bound to its option both ways (an edit sets the option at
// once; an option set elsewhere, e.g. by the settings file, shows in its control), and the
// playback progress the player drives through set_progress(). The options must outlive the
// panel.
class OptionsPanel : public QFrame {
    Q_OBJECT

public:
    // The speed slider works in hundredths: 0.10 to 10.00.
    static constexpr int SPEED_MIN = 10;
    static constexpr int SPEED_MAX = 1000;
    static constexpr int PROGRESS_STEPS = 1000;

    explicit OptionsPanel(Options& options, QWidget* parent = nullptr);
    ~OptionsPanel() override;

    SpinRow* _spin_row(QWidget* parent, const QString& label, NumberOption& option, double step,
                       double minimum, double maximum, bool is_int);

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
