#pragma once

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "model/float_bar_size.h"
#include "ui/floating_bar.h"

class QWidget;

namespace vo {

// The floating bar's life around recordings and playbacks: made afresh for each, where the
// last one was left, in the chosen size; its buttons go to the callbacks it is given.
class FloatingBarControl {
public:
    struct Callbacks {
        std::function<void()> pause;
        std::function<void()> stop;
    };

    explicit FloatingBarControl(QWidget* owner, Callbacks callbacks = {});
    ~FloatingBarControl();

    // Where the buttons of the bars made from now on go.
    void set_callbacks(Callbacks callbacks) { callbacks_ = std::move(callbacks); }

    // mode: "record" or "play".
    void _show_floating(const QString& mode);
    void _hide_floating();
    void _update_floating_pause(bool paused);
    void _update_floating_count(const QString& text);
    // The play bar's message line; empty hides it. Kept for a bar made again in another size.
    void _update_floating_message(const QString& text);
    // The sidebar's size selector; a bar on screen is made again in the new size.
    void _on_float_size_change(const QString& label);
    // Where the bar on screen is now, kept for the settings file.
    void remember_position();

    ui::FloatingBar* bar() const { return floating_; }
    std::optional<std::pair<int, int>> float_pos;
    std::string float_size{float_bar_size_key(DEFAULT_FLOAT_BAR_SIZE)};

private:
    QWidget* owner_;
    Callbacks callbacks_;
    QPointer<ui::FloatingBar> floating_;
    // Where the bar was put when its saved position lay off the screens.
    std::optional<QPoint> fitted_to_;
    QString message_;
};

}  // namespace vo
