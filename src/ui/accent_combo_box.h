#pragma once

#include <QComboBox>

namespace vo::ui {

// A drop-down with a dark body and an ACCENT arrow button. The arrow is painted here because a
// style sheet can colour the button but has no arrow glyph without an image file.
class AccentComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit AccentComboBox(QWidget* parent = nullptr);

    // Selects `text`, adding it as an extra entry when it is none of the items, so that a value
    // read from a file is shown and kept as it was.
    void select_text(const QString& text);

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace vo::ui
