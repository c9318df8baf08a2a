#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>

class QProgressBar;

namespace vo {

class MacroApp;
class StartupWindow;

// What the start-up window takes from its surroundings: the clock and the one-shot timer behind
// its delays, and how the main window is made. Tests replace them so that nothing waits seconds.
struct StartupEnv {
    // Seconds on a steady clock.
    std::function<double()> now;
    // Runs fn on the UI thread after ms milliseconds (never earlier).
    std::function<void(int ms, std::function<void()> fn)> schedule;
    // Builds the main window with `master` as its parent and `on_ready` as its ready callback.
    std::function<MacroApp*(StartupWindow* master, std::function<void()> on_ready)> make_app;
};

// The root window. It shows the borderless loading popup while the main window is built behind
// it, reveals the main window no earlier than 3 s after the popup opened, then lives on as an
// invisible (transparent, 1x1, off-screen, unmapped) window whose destruction ends the program.
class StartupWindow final : public QWidget {
    Q_OBJECT

public:
    explicit StartupWindow(StartupEnv env = {});
    ~StartupWindow() override;

    void _open_main_app();
    void _animate_loading_bar();
    // The main window's on_ready callback (UI thread).
    void _reveal_app();
    void _finish_reveal();
    // Another start of the program asked for the window: the main window comes forward once it
    // has been revealed (until then the reveal brings it).
    void come_forward();

    double _loading_start = 0.0;
    QPointer<QProgressBar> _loading_bar;
    QPointer<MacroApp> app;

    // Shortest time the popup stays up, and the geometry of the hidden parent.
    static constexpr double kMinPopupSeconds = 3.0;
    static constexpr const char* kHiddenGeometry = "1x1-3000-3000";

signals:
    // The main window has been revealed: it takes commands from now on.
    void revealed();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void _build_popup();
    // The bar's value as a fraction; the widget itself counts in thousandths.
    double bar_value() const;
    void set_bar_value(double value);

    StartupEnv env_;
    bool revealed_ = false;
};

}  // namespace vo
