#pragma once

#include <QFrame>

class QProgressBar;

namespace vo::ui {

// The overlay that covers the main window while it initialises: the brand, a caption and a
// progress bar (0 to 1000) on a dark field.
class LoadingSplash : public QFrame {
    Q_OBJECT

public:
    explicit LoadingSplash(QWidget* parent);

    QProgressBar* progress() const { return progress_; }

private:
    QProgressBar* progress_ = nullptr;
};

}  // namespace vo::ui
