#pragma once

#include <QHeaderView>

namespace vo::ui {

// The timeline list's vertical header: hidden, but it is what places the rows. Qt's own reset,
// when the list gets shorter, walks every remaining row to carry over hidden rows; the list
// hides none, and on ten million rows the walk alone stalls the window for a few dozen ms.
class RowHeader : public QHeaderView {
    Q_OBJECT

public:
    explicit RowHeader(QWidget* parent = nullptr);

    void reset() override;
};

}  // namespace vo::ui
