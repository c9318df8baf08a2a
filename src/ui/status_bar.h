#pragma once

#include <QFrame>
#include <QString>

class QLabel;
class QProgressBar;

namespace vo::ui {

// The main window's bottom line: the status text at the left, a file's progress while one is
// read or written slowly, the hot-key reminder and the web address at the right.
class StatusBar : public QFrame {
    Q_OBJECT

public:
    explicit StatusBar(QWidget* parent = nullptr);

    void set_status(const QString& text, const QString& color);
    // A bar, and the caption ("Abrindo macro.json…") with the percentage; hide_progress() ends it.
    void show_progress(const QString& caption, double fraction);
    void hide_progress();

    QLabel* lbl_status = nullptr;
    QLabel* lbl_hotkeys = nullptr;
    QLabel* lbl_progress = nullptr;
    QProgressBar* progress = nullptr;
};

}  // namespace vo::ui
