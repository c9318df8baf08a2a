#pragma once

#include <QTableView>
#include <cstddef>
#include <vector>

#include "document/row_ranges.h"

namespace vo::ui {

// The timeline list: four columns that always fit its width (the last one stretches), whole-row
// extended selection (click, shift-click, control-click), 28 px rows. Selections are read as
// ranges, never row by row, so that they stay cheap on a million rows.
class TimelineView : public QTableView {
    Q_OBJECT

public:
    static constexpr int ROW_HEIGHT = 28;

    explicit TimelineView(QWidget* parent = nullptr);

    void setModel(QAbstractItemModel* model) override;

    // The selected rows, as runs.
    RowRanges selected_rows() const;
    // Positions of every selected row, ascending, each once.
    std::vector<std::size_t> selected_positions() const;
    // The topmost selected position, or -1 when nothing is selected.
    int _selected_idx() const;
    // Selects this row alone, makes it current and scrolls it into view; a row out of range
    // just clears the selection.
    void select_row(int row);
    // Selects these rows (one range per run), the first one current and in view; none clears
    // the selection.
    void select_rows(const RowRanges& rows);

signals:
    void doubleClickedRow(int row);
    // The Delete key while the list has the focus.
    void deletePressed();
    // Enter or Return while the list has the focus.
    void enterPressed();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool viewportEvent(QEvent* event) override;

private:
    void apply_columns();
    void fit_columns();
    // Room for the "#" of the last row.
    int number_width() const;
};

}  // namespace vo::ui
