#pragma once

#include <QTableView>
#include <cstddef>
#include <vector>

#include "document/row_ranges.h"

namespace vo::ui {

// The timeline list: four columns that always fit its width (the last one stretches), whole-row
// extended selection (click, shift-click, control-click), 28 px rows. Selections are read as
// ranges, never row by row, so that they stay cheap on a million rows. Tab and Shift+Tab leave
// the list; Home and End (with or without Ctrl) select the first and the last row.
class TimelineView : public QTableView {
    Q_OBJECT

public:
    static constexpr int ROW_HEIGHT = 28;

    explicit TimelineView(QWidget* parent = nullptr);

    void setModel(QAbstractItemModel* model) override;
    // No type-ahead: it would move the selection to a row whose number starts with the typed
    // text (which Delete would then remove), and walk every row of a long list per key.
    void keyboardSearch(const QString&) override {}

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
    // The list's menu is asked for, to be shown at this point of the screen: where the pointer
    // was clicked, or at the current row from the keyboard (the Menu key, Shift+F10).
    void menuRequested(const QPoint& global_pos);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    QItemSelectionModel::SelectionFlags selectionCommand(
        const QModelIndex& index, const QEvent* event = nullptr) const override;

private:
    // Where a menu asked for from the keyboard opens: at the current row, scrolled into view.
    QPoint current_row_point();
    void apply_columns();
    void fit_columns();
    // Room for the "#" of the last row.
    int number_width() const;
};

}  // namespace vo::ui
