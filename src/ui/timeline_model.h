#pragma once

#include <QAbstractTableModel>
#include <QTimer>

#include "document/document_observer.h"
#include "model/timeline.h"

namespace vo::ui {

// The timeline as a four-column table; row r is the record at position r. Nothing is kept per
// row: each cell reads its record under the timeline lock when the view asks, so a million
// records cost nothing until they are scrolled into view. The row count is taken at refresh(),
// so a timeline changed behind the model's back shows blank rows rather than breaking the view.
//
// The view keeps a few bytes per row of its own and sets them all up as soon as it hears of new
// rows: ten million at once stall the window for most of a tenth of a second. So when a refresh
// adds more than kGrowthStep rows, the rest arrive kGrowthStep at a time, one batch per turn of
// the event loop.
//
// Told by the document what changed, it tells the view just that: rows in, rows out, rows
// redrawn, each run as one signal. A change in more than kMaxRuns runs, more rows at once than a
// growth step, or one that comes while rows are still to come, is a refresh instead.
class TimelineModel : public QAbstractTableModel, public DocumentObserver {
    Q_OBJECT

public:
    enum Column { COL_NUMBER, COL_TIME, COL_TYPE, COL_DETAILS, COLUMN_COUNT };
    static constexpr int kGrowthStep = 1'000'000;
    static constexpr std::size_t kMaxRuns = 16;

    explicit TimelineModel(Timeline& timeline, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // Drops every row (and with them the selection) and shows the timeline as it is now.
    void refresh();
    // Whether rows of the last refresh are still to come.
    bool growing() const { return rows_ < target_rows_; }
    // Adds the rows still to come at once.
    void finish_growing();

    Timeline& timeline() const { return timeline_; }

    // DocumentObserver.
    void rows_inserted(const RowRanges& rows) override;
    void rows_removed(const RowRanges& rows) override;
    void rows_changed(std::size_t first, std::size_t last) override;
    void list_reset() override { refresh(); }
    void state_changed() override {}

private:
    Timeline& timeline_;
    // The list shown since the last refresh(). A recording installs a new list at its start;
    // the view goes on showing this one until the recording ends and the list is refreshed.
    Timeline::ListRef list_;
    int rows_ = 0;
    int target_rows_ = 0;
    QTimer grow_timer_;

    void grow(int rows);
    // Whether a change in these runs can be told row by row rather than as a refresh.
    bool follows(const RowRanges& rows) const;
};

}  // namespace vo::ui
