#pragma once

#include <QColor>
#include <QPoint>
#include <QString>
#include <QWidget>
#include <optional>
#include <string_view>

class QFrame;
class QLabel;
class QPushButton;
class QTimer;

namespace vo::ui {

// The small always-on-top bar shown while recording or playing: a drag handle, a status dot,
// the stop button and, when playing, the pause button and the pass counter.
//
// The bar is a top-level window without a Qt parent: Qt would otherwise mark it transient for
// the main window, and window managers minimise transient windows together with their owner.
// The owner given to the constructor deletes it when it goes.
class FloatingBar : public QWidget {
    Q_OBJECT
public:
    enum class Mode { Record, Play };

    static constexpr int BLINK_INTERVAL_MS = 500;
    // The smallest a button's clickable box gets, in pixels, whatever the size.
    static constexpr int MIN_TARGET = 24;
    static constexpr QPoint DEFAULT_POSITION{16, 16};

    // size_key is one of FLOAT_SIZES (the default size otherwise); without a position the bar opens
    // at (16, 16). The bar is not shown yet.
    FloatingBar(Mode mode, std::string_view size_key, std::optional<QPoint> position,
                QObject* owner = nullptr);
    ~FloatingBar() override;

    Mode mode() const { return mode_; }
    // "record" or "play".
    QString mode_name() const;
    // The size actually used.
    QString size_key() const { return size_key_; }

    bool has_pause_button() const { return pause_btn_ != nullptr; }
    // Null in record mode.
    QPushButton* pause_button() const { return pause_btn_; }
    QLabel* count_label() const { return count_label_; }
    QPushButton* stop_button() const { return stop_btn_; }

    // Caption "▶" while paused, "⏸" otherwise; nothing in record mode.
    void set_paused(bool paused);
    // The pass counter's text ("2/3", "1/∞"); nothing in record mode.
    void set_count(const QString& text);

    // A line under the buttons saying why the replay waits ("A tela não corresponde…"); empty
    // hides it.
    void set_message(const QString& text);
    QLabel* message_label() const { return message_label_; }

    // The dot's current colour (it blinks in record mode).
    QColor dot_color() const { return dot_color_; }

signals:
    void pauseClicked();
    void stopClicked();
    // The bar was dragged to a new position (whole pixels from the screen's top-left).
    void moved(QPoint position);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void set_dot_color(const QString& color);
    void blink();

    Mode mode_;
    QString size_key_;
    QFrame* frame_ = nullptr;
    QLabel* handle_ = nullptr;
    QLabel* dot_ = nullptr;
    QPushButton* pause_btn_ = nullptr;
    QLabel* count_label_ = nullptr;
    QPushButton* stop_btn_ = nullptr;
    QLabel* message_label_ = nullptr;
    QTimer* blink_timer_ = nullptr;
    QColor dot_color_;
    bool dragging_ = false;
    QPoint drag_offset_;
};

}  // namespace vo::ui
