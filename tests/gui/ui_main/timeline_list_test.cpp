#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QHeaderView>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStyle>
#include <QTableView>
#include <QTest>

#include "document/macro_document.h"
#include "ui/event_text.h"
#include "ui/timeline_model.h"
#include "ui/timeline_view.h"

namespace vo::ui {
namespace {

using Positions = std::vector<std::size_t>;

void fill(Timeline& timeline, int count) {
    for (int i = 0; i < count; ++i) timeline.append(MacroEvent::move(i * 0.5, i, 2 * i));
}

TEST(TimelineModelTest, PassesTheModelTesterThroughRefreshes) {
    Timeline timeline;
    TimelineModel model(timeline);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    EXPECT_EQ(model.rowCount(), 0);
    fill(timeline, 12);
    EXPECT_EQ(model.rowCount(), 0) << "rows change only at refresh()";
    model.refresh();
    EXPECT_EQ(model.rowCount(), 12);
    timeline.edit([](EventList& list) {
        for (int pos : {11, 5, 0}) list.erase(list.begin() + pos);
    });
    model.refresh();
    EXPECT_EQ(model.rowCount(), 9);
    timeline.reset();
    model.refresh();
    EXPECT_EQ(model.rowCount(), 0);
}

TEST(TimelineModelTest, ShowsColumnsHeadingsAndAlignment) {
    Timeline timeline;
    timeline.append(MacroEvent::click(1.23456, 10, 20, "left", true));
    timeline.append(MacroEvent::key(EventType::KeyRelease, 2.5, "Key.f8"));
    TimelineModel model(timeline);

    const QStringList heads = {"#", "Tempo (s)", "Ação", "Detalhes"};
    ASSERT_EQ(model.columnCount(), heads.size());
    for (int c = 0; c < heads.size(); ++c)
        EXPECT_EQ(model.headerData(c, Qt::Horizontal).toString(), heads[c]);

    const auto text = [&](int r, int c) { return model.index(r, c).data().toString(); };
    EXPECT_EQ(text(0, 0), "1");
    EXPECT_EQ(text(0, 1), "1.235");
    EXPECT_EQ(text(0, 2), "🖱  Clique");
    EXPECT_EQ(text(0, 3), "Press left  →  X:10  Y:20");
    EXPECT_EQ(text(1, 0), "2");
    EXPECT_EQ(text(1, 3), "tecla: Key.f8");

    const auto align = [&](int c) {
        return model.index(0, c).data(Qt::TextAlignmentRole).value<Qt::Alignment>();
    };
    EXPECT_EQ(align(0), Qt::AlignCenter);
    EXPECT_EQ(align(1), Qt::AlignCenter);
    EXPECT_EQ(align(2), Qt::AlignLeft | Qt::AlignVCenter);
    EXPECT_EQ(align(3), Qt::AlignLeft | Qt::AlignVCenter);
    EXPECT_FALSE(model.flags(model.index(0, 0)) & Qt::ItemIsEditable);
}

TEST(TimelineModelTest, KeepsShowingItsListUntilRefreshed) {
    Timeline timeline;
    fill(timeline, 5);
    TimelineModel model(timeline);
    const QString last = model.index(4, 3).data().toString();
    ASSERT_FALSE(last.isEmpty());

    // A recording installs a new list and appends to it: the view shows the old records
    // until the recording ends and the list is redrawn.
    timeline.reset();
    timeline.append(MacroEvent::move(0.1, 1, 1));
    EXPECT_EQ(model.rowCount(), 5);
    EXPECT_EQ(model.index(4, 3).data().toString(), last);
    model.refresh();
    EXPECT_EQ(model.rowCount(), 1);

    // The same list shrunk behind the model's back shows blank rows, never stale or bad ones.
    timeline.edit([](EventList& list) { list.erase(list.begin()); });
    EXPECT_EQ(model.index(0, 3).data().toString(), "");
    EXPECT_EQ(model.index(0, 0).data().toString(), "1");
}

// Records 0.5 s apart with x = their position, installed at once.
void adopt(Timeline& timeline, int count) {
    EventList list;
    list.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) list.push_back(MacroEvent::move(i * 0.5, i, 0));
    timeline.adopt(std::move(list));
}

// A list longer than a batch comes in a batch per turn of the event loop, each batch announced
// as inserted rows at the end, and ends with every record where it belongs.
TEST(TimelineModelTest, TakesALongListABatchAtATime) {
    constexpr int step = TimelineModel::kGrowthStep;
    Timeline timeline;
    TimelineModel model(timeline);
    TimelineView view;
    view.setModel(&model);
    adopt(timeline, 2 * step + 7);
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    model.refresh();
    EXPECT_EQ(model.rowCount(), step);
    EXPECT_TRUE(model.growing());
    QTRY_COMPARE_WITH_TIMEOUT(model.rowCount(), 2 * step + 7, 10'000);
    EXPECT_FALSE(model.growing());
    ASSERT_EQ(inserted.count(), 2);
    EXPECT_EQ(inserted[0][1].toInt(), step);
    EXPECT_EQ(inserted[1][1].toInt(), 2 * step);
    EXPECT_EQ(inserted[1][2].toInt(), 2 * step + 6);
    EXPECT_EQ(view.verticalHeader()->count(), 2 * step + 7);
    EXPECT_EQ(model.index(2 * step + 6, 0).data().toString(), QString::number(2 * step + 7));
    EXPECT_TRUE(
        model.index(2 * step + 6, 3).data().toString().contains(QString::number(2 * step + 6)));

    // Rows already shown come back at once; only the growth past them is spread out.
    model.refresh();
    EXPECT_EQ(model.rowCount(), 2 * step + 7);
    EXPECT_FALSE(model.growing());
}

TEST(TimelineModelTest, ARefreshOrFinishingEndsTheBatchesOfTheListBefore) {
    constexpr int step = TimelineModel::kGrowthStep;
    Timeline timeline;
    TimelineModel model(timeline);
    adopt(timeline, 3 * step);
    model.refresh();
    ASSERT_TRUE(model.growing());
    adopt(timeline, 5);
    model.refresh();
    EXPECT_EQ(model.rowCount(), 5);
    EXPECT_FALSE(model.growing());
    QTest::qWait(50);
    EXPECT_EQ(model.rowCount(), 5) << "no batch of the longer list arrives after the refresh";

    adopt(timeline, 3 * step);
    model.refresh();
    ASSERT_TRUE(model.growing());
    model.finish_growing();
    EXPECT_EQ(model.rowCount(), 3 * step);
    EXPECT_FALSE(model.growing());
    QTest::qWait(50);
    EXPECT_EQ(model.rowCount(), 3 * step);
}

// The list's row header against Qt's own, on the same model through the same refreshes: the
// same rows in the same places, hidden ones included.
TEST(RowHeaderTest, PlacesRowsAsQtsOwnHeaderThroughShorterAndLongerLists) {
    Timeline timeline;
    TimelineModel model(timeline);
    TimelineView view;
    view.setModel(&model);
    QTableView plain;
    plain.setModel(&model);
    QHeaderView* ours = view.verticalHeader();
    QHeaderView* theirs = plain.verticalHeader();
    theirs->setDefaultSectionSize(ours->defaultSectionSize());
    theirs->setMinimumSectionSize(ours->minimumSectionSize());
    theirs->setSectionResizeMode(QHeaderView::Fixed);
    const auto same = [&](const char* when) {
        SCOPED_TRACE(when);
        ASSERT_EQ(ours->count(), model.rowCount());
        ASSERT_EQ(theirs->count(), ours->count());
        EXPECT_EQ(ours->length(), theirs->length());
        for (int r = 0; r < ours->count(); ++r) {
            ASSERT_EQ(ours->sectionPosition(r), theirs->sectionPosition(r)) << r;
            ASSERT_EQ(ours->isSectionHidden(r), theirs->isSectionHidden(r)) << r;
        }
    };
    const int lengths[] = {40, 25, 25, 60, 3, 0, 12};
    for (const int n : lengths) {
        adopt(timeline, n);
        model.refresh();
        same("after a refresh");
    }
    // With a hidden row the header keeps Qt's own way of carrying it over.
    adopt(timeline, 30);
    model.refresh();
    ours->hideSection(4);
    theirs->hideSection(4);
    adopt(timeline, 20);
    model.refresh();
    same("shorter, with a hidden row");
    EXPECT_TRUE(ours->isSectionHidden(4));
}

class TimelineViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        fill(timeline, 20);
        model.refresh();
        view.setModel(&model);
        view.resize(700, 420);
        view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    }

    void click(int row, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        const QRect rect = view.visualRect(model.index(row, 1));
        ASSERT_TRUE(rect.isValid()) << "row " << row << " is not on screen";
        QTest::mouseClick(view.viewport(), Qt::LeftButton, mods, rect.center());
    }

    Timeline timeline;
    TimelineModel model{timeline};
    TimelineView view;
};

TEST_F(TimelineViewTest, HasTheListGeometry) {
    const int widths[] = {50, 100, 140};
    for (int c = 0; c < 3; ++c) EXPECT_EQ(view.columnWidth(c), widths[c]) << c;
    EXPECT_GE(view.columnWidth(3), 360) << "the last column takes the rest of the width";
    EXPECT_EQ(view.rowHeight(0), TimelineView::ROW_HEIGHT);
    EXPECT_EQ(view.rowHeight(19), TimelineView::ROW_HEIGHT);
    EXPECT_TRUE(view.horizontalHeader()->isVisible());
    EXPECT_FALSE(view.verticalHeader()->isVisible());
    EXPECT_EQ(view.selectionMode(), QAbstractItemView::ExtendedSelection);
}

TEST_F(TimelineViewTest, ControlClickCollectsScatteredRows) {
    EXPECT_EQ(view._selected_idx(), -1);
    EXPECT_TRUE(view.selected_positions().empty());
    click(7);
    click(2, Qt::ControlModifier);
    click(5, Qt::ControlModifier);
    EXPECT_EQ(view.selected_positions(), (Positions{2, 5, 7}));
    EXPECT_EQ(view._selected_idx(), 2);
    click(5, Qt::ControlModifier);  // toggles it off again
    EXPECT_EQ(view.selected_positions(), (Positions{2, 7}));
}

TEST_F(TimelineViewTest, ShiftClickSelectsARange) {
    click(9);
    click(4, Qt::ShiftModifier);
    EXPECT_EQ(view.selected_positions(), (Positions{4, 5, 6, 7, 8, 9}));
    EXPECT_EQ(view._selected_idx(), 4);
    click(1);
    EXPECT_EQ(view.selected_positions(), (Positions{1}));
}

TEST_F(TimelineViewTest, TypedCharactersLeaveTheSelectionAlone) {
    // Qt's type-ahead would jump to the first row whose number starts with what was typed, so
    // Delete would then remove that row, and on a long list each key would walk every row.
    click(7);
    for (const char* text : {"1", "a", "2", "e"}) {
        QTest::keyClicks(&view, QString::fromLatin1(text));
        EXPECT_EQ(view.selected_positions(), (Positions{7})) << "after typing " << text;
        EXPECT_EQ(view.currentIndex().row(), 7) << "after typing " << text;
    }
}

TEST_F(TimelineViewTest, SelectRowReplacesTheSelection) {
    click(2);
    click(6, Qt::ControlModifier);
    view.select_row(3);
    EXPECT_EQ(view.selected_positions(), (Positions{3}));
    EXPECT_EQ(view.currentIndex().row(), 3);
    view.select_row(19);
    EXPECT_EQ(view.selected_positions(), (Positions{19}));
    EXPECT_TRUE(view.visualRect(model.index(19, 0)).intersects(view.viewport()->rect()));
    view.select_row(20);  // past the end
    EXPECT_EQ(view._selected_idx(), -1);
    view.select_row(-1);
    EXPECT_EQ(view._selected_idx(), -1);
}

TEST_F(TimelineViewTest, RefreshDropsTheSelection) {
    click(2);
    click(3, Qt::ControlModifier);
    model.refresh();
    EXPECT_TRUE(view.selected_positions().empty());
    EXPECT_EQ(view._selected_idx(), -1);
}

TEST_F(TimelineViewTest, DeleteKeyAndDoubleClickAreReported) {
    QSignalSpy deletes(&view, &TimelineView::deletePressed);
    QSignalSpy doubles(&view, &TimelineView::doubleClickedRow);
    click(4);
    view.setFocus();
    QTest::keyClick(&view, Qt::Key_Delete);
    EXPECT_EQ(deletes.count(), 1);
    QTest::keyClick(&view, Qt::Key_Down);  // other keys still move the current row
    EXPECT_EQ(deletes.count(), 1);
    EXPECT_EQ(view.currentIndex().row(), 5);

    const QPoint at = view.visualRect(model.index(6, 2)).center();
    // A real double click: a click, then the second press that the system reports as double.
    QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseDClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, at);
    ASSERT_EQ(doubles.count(), 1);
    EXPECT_EQ(doubles.at(0).at(0).toInt(), 6);
    EXPECT_EQ(view.selected_positions(), (Positions{6}));
}

// A long list's row numbers show whole: the "#" column widens for them, "Detalhes" gives the room,
// and it narrows again for a short list.
TEST_F(TimelineViewTest, TheNumberColumnFitsTheLastRowsNumber) {
    const auto fits_last_number = [this] {
        const int last = model.rowCount() - 1;
        const QString text = model.data(model.index(last, TimelineModel::COL_NUMBER)).toString();
        // The cell's padding and the style's text margin on both sides.
        const int margin = view.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &view);
        return view.fontMetrics().horizontalAdvance(text) + 2 * (4 + margin + 1) <=
               view.columnWidth(0);
    };
    const auto fills_the_width = [this] {
        int total = 0;
        for (int c = 0; c < model.columnCount(); ++c) total += view.columnWidth(c);
        return total == view.viewport()->width();
    };
    timeline.adopt(EventList(1'234'567, MacroEvent::move(1.0, 1, 1)));
    model.refresh();
    model.finish_growing();
    EXPECT_GT(view.columnWidth(0), 50);
    EXPECT_TRUE(fits_last_number()) << view.columnWidth(0);
    EXPECT_TRUE(fills_the_width());

    timeline.adopt(EventList(20, MacroEvent::move(1.0, 1, 1)));
    model.refresh();
    EXPECT_EQ(view.columnWidth(0), 50);
    EXPECT_TRUE(fills_the_width());
}

// At any width the columns fill the viewport exactly, so a click never scrolls the list sideways.
class ColumnsFitTheViewport : public TimelineViewTest, public ::testing::WithParamInterface<int> {};

TEST_P(ColumnsFitTheViewport, AndAClickNeverScrollsSideways) {
    view.resize(GetParam(), 420);
    QCoreApplication::processEvents();
    ASSERT_TRUE(view.verticalScrollBar()->isVisible()) << "20 rows do not fit: the bar takes room";
    int total = 0;
    for (int c = 0; c < model.columnCount(); ++c) total += view.columnWidth(c);
    EXPECT_EQ(total, view.viewport()->width());
    for (int c = 0; c < model.columnCount(); ++c) {
        const QRect rect = view.visualRect(model.index(12, c));
        QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
        EXPECT_EQ(view.horizontalScrollBar()->value(), 0) << "column " << c;
    }
    EXPECT_EQ(view.horizontalScrollBar()->maximum(), 0);
    EXPECT_EQ(view.columnViewportPosition(0), 0) << "the # column is never cut";
    if (GetParam() >= 700) {
        const int widths[] = {50, 100, 140};
        for (int c = 0; c < 3; ++c) EXPECT_EQ(view.columnWidth(c), widths[c]) << c;
    }
}

// 656 px is the list's width in the window's default size.
INSTANTIATE_TEST_SUITE_P(Widths, ColumnsFitTheViewport, ::testing::Values(900, 700, 656, 500, 360),
                         [](const auto& info) { return std::to_string(info.param) + "px"; });

// The model told by a document: after each step its rows are the timeline's, each run of a
// change is one signal, and only a change in many runs (or a whole list) is a reset.
TEST(TimelineModelTest, FollowsTheDocumentRunByRun) {
    MacroDocument doc;
    EventList start;
    for (int i = 0; i < 40; ++i) start.push_back(MacroEvent::move(i * 0.5, i, 0));
    doc.open(std::move(start), "a.json");
    TimelineModel model(doc.timeline());
    doc.add_observer(model);
    // (The model tester does not fit: the "#" column numbers the rows, so it changes below an
    // inserted or removed row, which the tester takes for a fault.)
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    const auto same = [&] {
        ASSERT_EQ(model.rowCount(), static_cast<int>(doc.timeline().size()));
        for (int r = 0; r < model.rowCount(); ++r)
            ASSERT_EQ(model.index(r, 3).data().toString(),
                      _pretty_details(*doc.timeline().at(static_cast<std::size_t>(r))))
                << r;
    };
    const auto counts = [&] {
        return std::vector<qsizetype>{inserted.count(), removed.count(), changed.count(),
                                      resets.count()};
    };
    const auto clear_spies = [&] {
        for (QSignalSpy* spy : {&inserted, &removed, &changed, &resets}) spy->clear();
    };

    doc.erase({3, 4, 5, 20, 39});  // three runs
    same();
    EXPECT_EQ(counts(), (std::vector<qsizetype>{0, 3, 0, 0}));
    clear_spies();
    ASSERT_TRUE(doc.undo());
    same();
    EXPECT_EQ(counts(), (std::vector<qsizetype>{3, 0, 0, 0}));
    clear_spies();

    // An append sorted into the middle: one row in, the rows it passed redrawn.
    doc.append(MacroEvent::move(2.25, 99, 0));
    same();
    EXPECT_EQ(counts(), (std::vector<qsizetype>{1, 0, 1, 0}));
    ASSERT_TRUE(doc.undo());
    same();
    ASSERT_TRUE(doc.duplicate(7));
    same();
    ASSERT_TRUE(doc.move(7, +1));
    same();
    ASSERT_TRUE(doc.replace(0, MacroEvent::move(30.0, 77, 0)));
    same();
    clear_spies();

    // Every other row: more runs than are worth telling one by one.
    MacroDocument::Rows scattered;
    for (std::size_t i = 0; i < doc.timeline().size(); i += 2) scattered.add(i, i + 1);
    ASSERT_TRUE(doc.erase(scattered));
    same();
    EXPECT_EQ(counts(), (std::vector<qsizetype>{0, 0, 0, 1}));
    ASSERT_TRUE(doc.undo());
    same();
    ASSERT_TRUE(doc.clear());
    same();
    ASSERT_TRUE(doc.undo());
    same();
    doc.remove_observer(model);
}

}  // namespace
}  // namespace vo::ui
