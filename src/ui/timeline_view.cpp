#include "ui/timeline_view.h"

#include <QContextMenuEvent>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QScrollBar>
#include <QStyle>
#include <algorithm>
#include <climits>

#include "ui/palette.h"
#include "ui/row_header.h"
#include "ui/timeline_model.h"

namespace vo::ui {
namespace {

// "#", "Tempo (s)" and "Ação"; "Detalhes" takes the rest of the width.
constexpr int COLUMN_WIDTHS[] = {50, 100, 140};
// Left and right, as the style sheet gives it.
constexpr int CELL_PADDING = 4;
// Below this "Detalhes" keeps its share and the other columns give way.
constexpr int DETAILS_MIN = 120;

}  // namespace

TimelineView::TimelineView(QWidget* parent) : QTableView(parent) {
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setShowGrid(false);
    setWordWrap(false);
    setCornerButtonEnabled(false);
    // Tab goes on to the next control, not to the next cell: the list must not trap the focus.
    setTabKeyNavigation(false);
    setSortingEnabled(false);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setFont(ui_font(10));

    // Fixed-height rows: the view never asks the model for sizes, which keeps a million rows
    // instant.
    setVerticalHeader(new RowHeader(this));
    QHeaderView* rows = verticalHeader();
    rows->setVisible(false);
    rows->setMinimumSectionSize(1);
    rows->setDefaultSectionSize(ROW_HEIGHT);
    rows->setSectionResizeMode(QHeaderView::Fixed);

    QHeaderView* heads = horizontalHeader();
    heads->setVisible(true);
    heads->setFont(ui_font(10, true));
    heads->setDefaultAlignment(Qt::AlignCenter);
    heads->setHighlightSections(false);
    heads->setSectionsClickable(false);
    heads->setSectionsMovable(false);
    heads->setStretchLastSection(true);
    heads->setMinimumSectionSize(30);
    heads->setFixedHeight(ROW_HEIGHT);

    setStyleSheet(
        QStringLiteral("QTableView { background: %1; color: %2; border: none; outline: 0;"
                       " selection-background-color: %3; selection-color: #000000; }"
                       "QTableView::item { border: none; padding-left: %7px; padding-right: %7px; }"
                       "QTableView::item:selected { background: %3; color: #000000; }"
                       "QHeaderView { background: %4; border: none; }"
                       "QHeaderView::section { background: %4; color: %3; border: none;"
                       " padding: 0 4px; }"
                       "QScrollBar:vertical { background: %1; width: 12px; margin: 2px 2px 2px 0;"
                       " border: none; }"
                       "QScrollBar::handle:vertical { background: %5; min-height: 28px;"
                       " border-radius: 4px; }"
                       "QScrollBar::handle:vertical:hover { background: %6; }"
                       "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical"
                       " { height: 0; border: none; background: none; }"
                       "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical"
                       " { background: none; }")
            .arg(BG_CARD, TXT_LIGHT, ACCENT, BG_PANEL, SITE_GRAY, TXT_MUTED)
            .arg(CELL_PADDING));

    connect(this, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
        if (index.isValid()) emit doubleClickedRow(index.row());
    });
}

void TimelineView::setModel(QAbstractItemModel* model) {
    if (QAbstractItemModel* old = this->model()) disconnect(old, nullptr, this, nullptr);
    QTableView::setModel(model);
    if (model) {
        // The "#" column widens as the list reaches numbers it cannot show whole.
        connect(model, &QAbstractItemModel::modelReset, this, &TimelineView::fit_columns);
        connect(model, &QAbstractItemModel::rowsInserted, this, &TimelineView::fit_columns);
        connect(model, &QAbstractItemModel::rowsRemoved, this, &TimelineView::fit_columns);
    }
    apply_columns();
}

void TimelineView::apply_columns() {
    QHeaderView* heads = horizontalHeader();
    for (int c = 0; c < static_cast<int>(std::size(COLUMN_WIDTHS)); ++c)
        heads->setSectionResizeMode(c, QHeaderView::Fixed);
    heads->setSectionResizeMode(static_cast<int>(std::size(COLUMN_WIDTHS)), QHeaderView::Stretch);
    fit_columns();
}

// The columns always fill the viewport and never pass it: wider columns would let a click
// scroll the list sideways with no scroll bar to bring it back.
void TimelineView::fit_columns() {
    int widths[std::size(COLUMN_WIDTHS)];
    std::copy(std::begin(COLUMN_WIDTHS), std::end(COLUMN_WIDTHS), widths);
    widths[0] = std::max(widths[0], number_width());
    int fixed = 0;
    for (int w : widths) fixed += w;
    const int available = viewport()->width();
    const int room = std::max(0, available - DETAILS_MIN);
    QHeaderView* heads = horizontalHeader();
    for (int c = 0; c < static_cast<int>(std::size(widths)); ++c) {
        const int width = available >= fixed + DETAILS_MIN ? widths[c] : widths[c] * room / fixed;
        heads->resizeSection(c, std::max(heads->minimumSectionSize(), width));
    }
}

int TimelineView::number_width() const {
    const int rows = model() ? model()->rowCount() : 0;
    // As many digits as the last row's number, with the cell's padding and the style's text
    // margin on both sides, and a pixel to spare.
    const QString widest(static_cast<int>(QString::number(std::max(rows, 1)).size()), QChar('0'));
    const int margin = style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1;
    return fontMetrics().horizontalAdvance(widest) + 2 * (CELL_PADDING + margin) + 2;
}

bool TimelineView::viewportEvent(QEvent* event) {
    if (event->type() == QEvent::Resize) fit_columns();
    return QTableView::viewportEvent(event);
}

RowRanges TimelineView::selected_rows() const {
    const QItemSelectionModel* sm = selectionModel();
    if (!sm) return {};
    // Ranges come in the order they were made and may cover the same row in several columns.
    std::vector<RowRanges::Range> runs;
    for (const QItemSelectionRange& range : sm->selection())
        if (range.isValid())
            runs.push_back({static_cast<std::size_t>(range.top()),
                            static_cast<std::size_t>(range.bottom()) + 1});
    return RowRanges::from_runs(std::move(runs));
}

std::vector<std::size_t> TimelineView::selected_positions() const {
    return selected_rows().rows();
}

int TimelineView::_selected_idx() const {
    const QItemSelectionModel* sm = selectionModel();
    if (!sm) return -1;
    int top = INT_MAX;
    for (const QItemSelectionRange& range : sm->selection())
        if (range.isValid()) top = std::min(top, range.top());
    return top == INT_MAX ? -1 : top;
}

void TimelineView::select_row(int row) {
    QItemSelectionModel* sm = selectionModel();
    if (!sm || !model()) return;
    const QModelIndex index = model()->index(row, 0);
    if (!index.isValid()) {
        sm->clearSelection();
        return;
    }
    sm->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    scrollTo(index);
}

void TimelineView::select_rows(const RowRanges& rows) {
    QItemSelectionModel* sm = selectionModel();
    if (!sm || !model()) return;
    const auto count = static_cast<std::size_t>(model()->rowCount());
    const int last_column = model()->columnCount() - 1;
    QItemSelection selection;
    for (const RowRanges::Range& run : rows.ranges()) {
        if (run.first >= count) break;
        const std::size_t last = std::min(run.last, count) - 1;
        selection.select(model()->index(static_cast<int>(run.first), 0),
                         model()->index(static_cast<int>(last), last_column));
    }
    if (selection.isEmpty()) {
        sm->clearSelection();
        return;
    }
    const QModelIndex first = selection.first().topLeft();
    sm->setCurrentIndex(first, QItemSelectionModel::NoUpdate);
    sm->select(selection, QItemSelectionModel::ClearAndSelect);
    scrollTo(first);
}

void TimelineView::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier) {
        emit menuRequested(current_row_point());
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_Delete) {
        emit deletePressed();
        event->accept();
        return;
    }
    // The keypad's Enter comes with the keypad modifier.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        emit enterPressed();
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

void TimelineView::contextMenuEvent(QContextMenuEvent* event) {
    // The window system places a Menu key's menu at the pointer, which may be anywhere.
    emit menuRequested(event->reason() == QContextMenuEvent::Keyboard ? current_row_point()
                                                                      : event->globalPos());
    event->accept();
}

QPoint TimelineView::current_row_point() {
    const QModelIndex current = currentIndex();
    if (!current.isValid()) return viewport()->mapToGlobal(QPoint(0, 0));
    const QModelIndex first = current.siblingAtColumn(0);
    scrollTo(first);
    const QRect row = visualRect(first);
    // Just under the row, which stays readable above the menu.
    return viewport()->mapToGlobal(QPoint(row.left() + CELL_PADDING, row.bottom()));
}

QModelIndex TimelineView::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) {
    // Home and End go to the first and the last row (a table's own go along the row); the
    // current row has no mark of its own here, so it never moves apart from the selection.
    if ((action == MoveHome || action == MoveEnd) && model()) {
        if (auto* timeline = qobject_cast<TimelineModel*>(model()); timeline && action == MoveEnd)
            timeline->finish_growing();
        const int rows = model()->rowCount();
        if (rows == 0) return {};
        return model()->index(action == MoveHome ? 0 : rows - 1,
                              std::max(currentIndex().column(), 0));
    }
    return QTableView::moveCursor(action, modifiers);
}

QItemSelectionModel::SelectionFlags TimelineView::selectionCommand(const QModelIndex& index,
                                                                   const QEvent* event) const {
    // Ctrl+Home and Ctrl+End select as Home and End do, instead of moving the current row alone
    // out of sight of the selection that Delete would then remove.
    if (event && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<const QKeyEvent*>(event);
        if ((key->key() == Qt::Key_Home || key->key() == Qt::Key_End) &&
            (key->modifiers() & Qt::ControlModifier)) {
            const QKeyEvent plain(QEvent::KeyPress, key->key(),
                                  key->modifiers() & ~Qt::ControlModifier);
            return QTableView::selectionCommand(index, &plain);
        }
    }
    return QTableView::selectionCommand(index, event);
}

}  // namespace vo::ui
