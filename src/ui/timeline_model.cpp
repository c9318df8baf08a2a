#include "ui/timeline_model.h"

#include <algorithm>
#include <climits>

#include "ui/event_text.h"

namespace vo::ui {

TimelineModel::TimelineModel(Timeline& timeline, QObject* parent)
    : QAbstractTableModel(parent), timeline_(timeline), list_(timeline.current()) {
    rows_ = static_cast<int>(std::min<std::size_t>(timeline_.size_of(list_), INT_MAX));
    target_rows_ = rows_;
    grow_timer_.setSingleShot(true);
    grow_timer_.setInterval(0);
    connect(&grow_timer_, &QTimer::timeout, this,
            [this] { grow(std::min(target_rows_, rows_ + kGrowthStep)); });
}

int TimelineModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : rows_;
}

int TimelineModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : COLUMN_COUNT;
}

QVariant TimelineModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rows_ || index.column() >= COLUMN_COUNT) return {};
    const int column = index.column();
    if (role == Qt::TextAlignmentRole) {
        const Qt::Alignment align = column == COL_NUMBER || column == COL_TIME
                                        ? Qt::AlignCenter
                                        : Qt::AlignLeft | Qt::AlignVCenter;
        return QVariant::fromValue(align);
    }
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole) return {};
    if (role == Qt::ToolTipRole && column != COL_DETAILS) return {};
    if (column == COL_NUMBER) return QString::number(static_cast<qint64>(index.row()) + 1);

    const auto event = timeline_.read_from(list_, static_cast<std::size_t>(index.row()));
    if (!event) return QString();
    switch (column) {
        case COL_TIME:
            return time_text(*event);
        case COL_TYPE:
            return _pretty_type(*event);
        default:
            return _pretty_details(*event);
    }
}

QVariant TimelineModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal) return {};
    // Headings are centred over every column, whatever the column's own alignment.
    if (role == Qt::TextAlignmentRole) return QVariant::fromValue(Qt::Alignment(Qt::AlignCenter));
    if (role != Qt::DisplayRole) return {};
    switch (section) {
        case COL_NUMBER:
            return QStringLiteral("#");
        case COL_TIME:
            return QStringLiteral("Tempo (s)");
        case COL_TYPE:
            return QStringLiteral("Ação");
        case COL_DETAILS:
            return QStringLiteral("Detalhes");
        default:
            return {};
    }
}

Qt::ItemFlags TimelineModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}

void TimelineModel::refresh() {
    grow_timer_.stop();
    const int shown = rows_;
    beginResetModel();
    list_ = timeline_.current();
    target_rows_ = static_cast<int>(std::min<std::size_t>(timeline_.size_of(list_), INT_MAX));
    rows_ = std::min(target_rows_, std::max(shown, 0) + kGrowthStep);
    endResetModel();
    if (growing())
        grow_timer_.start();
    else
        grow_timer_.stop();
}

bool TimelineModel::follows(const RowRanges& rows) const {
    // A list the view does not show (a recording's, say) or rows not all in yet: start afresh.
    return !growing() && list_ == timeline_.current() && rows.ranges().size() <= kMaxRuns &&
           rows.count() <= static_cast<std::size_t>(kGrowthStep);
}

void TimelineModel::rows_inserted(const RowRanges& rows) {
    if (rows.empty()) return;
    if (!follows(rows) || rows.back_end() > static_cast<std::size_t>(INT_MAX)) {
        refresh();
        return;
    }
    // Ascending: each run stands where it ends up once those before it are in.
    for (const RowRanges::Range& run : rows.ranges()) {
        const int first = static_cast<int>(run.first);
        if (first > rows_) {
            refresh();
            return;
        }
        beginInsertRows({}, first, first + static_cast<int>(run.size()) - 1);
        rows_ += static_cast<int>(run.size());
        target_rows_ = rows_;
        endInsertRows();
    }
}

void TimelineModel::rows_removed(const RowRanges& rows) {
    if (rows.empty()) return;
    if (!follows(rows) || rows.back_end() > static_cast<std::size_t>(rows_)) {
        refresh();
        return;
    }
    // Descending: the runs before each one stay where they were.
    const auto& runs = rows.ranges();
    for (auto run = runs.rbegin(); run != runs.rend(); ++run) {
        beginRemoveRows({}, static_cast<int>(run->first), static_cast<int>(run->last) - 1);
        rows_ -= static_cast<int>(run->size());
        target_rows_ = rows_;
        endRemoveRows();
    }
}

void TimelineModel::rows_changed(std::size_t first, std::size_t last) {
    last = std::min(last, static_cast<std::size_t>(std::max(rows_, 0)));
    if (first >= last) return;
    emit dataChanged(index(static_cast<int>(first), 0),
                     index(static_cast<int>(last) - 1, COLUMN_COUNT - 1));
}

void TimelineModel::finish_growing() {
    grow(target_rows_);
}

void TimelineModel::grow(int rows) {
    if (rows <= rows_) return;
    beginInsertRows({}, rows_, rows - 1);
    rows_ = rows;
    endInsertRows();
    if (growing())
        grow_timer_.start();
    else
        grow_timer_.stop();
}

}  // namespace vo::ui
