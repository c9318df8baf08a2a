// The main window's timeline commands, its document header and the event editor, driven through
// the list, its toolbar and the editor's own buttons.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QWindow>
#include <functional>
#include <string>
#include <vector>

#include "app_harness.h"
#include "ui/content_area.h"
#include "ui/event_dialog.h"
#include "ui/floating_bar.h"
#include "ui/palette.h"
#include "ui/timeline_model.h"
#include "ui/timeline_view.h"

namespace {

using vo::Key;
using vo::MacroApp;
using vo::MacroEvent;
using vo::SpecialKey;
using vo::test::AppHarness;
using vo::test::status_color;
using vo::test::status_text;
using vo::ui::EventDialog;
using vo::ui::TimelineView;
using Kind = vo::test::ScriptedPrompts::Kind;

class ListCommands : public ::testing::Test {
protected:
    void SetUp() override {
        app = h.start();
        ASSERT_TRUE(h.wait_ready());
        view = app->content_area()->view();
    }

    // Saved records, one move per time, told apart by x = their first position.
    void fill(const std::vector<double>& times) {
        vo::EventList list;
        for (std::size_t i = 0; i < times.size(); ++i)
            list.push_back(MacroEvent::move(times[i], static_cast<int>(i), 0));
        app->events.adopt(std::move(list));
        app->_refresh_list();
    }
    void fill(std::size_t n) {
        std::vector<double> times;
        for (std::size_t i = 0; i < n; ++i) times.push_back(0.25 * static_cast<double>(i));
        fill(times);
    }

    std::vector<int> xs() const {
        std::vector<int> out;
        for (const auto& e : app->events.copy_all()) out.push_back(e.x());
        return out;
    }
    std::vector<double> times() const {
        std::vector<double> out;
        for (const auto& e : app->events.copy_all()) out.push_back(e.time());
        return out;
    }

    // A click on row `row` of the list, with the control key when adding to the selection.
    void click_row(int row, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        const QModelIndex index = app->content_area()->model()->index(row, 1);
        view->scrollTo(index);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, mods, view->visualRect(index).center());
    }

    std::vector<std::size_t> selected() const { return view->selected_positions(); }

    std::pair<QString, QString> header() {
        QCoreApplication::processEvents();
        return {app->lbl_file->text(), app->lbl_meta->text()};
    }

    EventDialog* dialog() { return app->findChild<EventDialog*>(); }
    void set_field(EventDialog* d, const char* name, const QString& text) {
        auto* edit = d->findChild<QLineEdit*>(QString::fromLatin1(name));
        ASSERT_TRUE(edit) << name;
        edit->setText(text);
    }
    void press_save(EventDialog* d) {
        auto* save = d->findChild<QPushButton*>(QStringLiteral("btn_save"));
        ASSERT_TRUE(save);
        save->click();
    }

    // A real click on the floating bar's stop button, delivered as the window system delivers
    // it, so that a modal window in the way blocks it. True when the button took it.
    bool click_bar_stop() {
        if (!app->floating() || !app->floating()->windowHandle()) return false;
        QSignalSpy stops(app->floating(), &vo::ui::FloatingBar::stopClicked);
        QWidget* stop = app->floating()->stop_button();
        QTest::mouseClick(app->floating()->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                          stop->mapTo(app->floating(), stop->rect().center()));
        return stops.count() == 1;
    }

    AppHarness h;
    MacroApp* app = nullptr;
    TimelineView* view = nullptr;
};

// --- Deleting, duplicating, moving ------------------------------------------------------------

class DeleteSelected : public ListCommands, public ::testing::WithParamInterface<bool> {};

TEST_P(DeleteSelected, RemovesExactlyTheSelectedRows) {
    fill(10);
    click_row(2);
    click_row(5, Qt::ControlModifier);
    click_row(7, Qt::ControlModifier);
    ASSERT_EQ(selected(), (std::vector<std::size_t>{2, 5, 7}));

    if (GetParam()) {
        view->setFocus();
        QTest::keyClick(view, Qt::Key_Delete);
    } else {
        app->content_area()->btn_delete->click();
    }

    EXPECT_EQ(xs(), (std::vector<int>{0, 1, 3, 4, 6, 8, 9}));
    EXPECT_EQ(app->content_area()->model()->rowCount(), 7);
    EXPECT_TRUE(app->dirty());
    EXPECT_TRUE(selected().empty());
    EXPECT_EQ(header(), std::make_pair(QStringLiteral("Macro sem título •"),
                                       QStringLiteral("7 eventos • 2.25 s")));

    // With nothing selected, nothing goes.
    app->document().saved_to(h.file("m.json"), app->document().history().revision());
    app->content_area()->btn_delete->click();
    EXPECT_EQ(app->events.size(), 7u);
    EXPECT_FALSE(app->dirty());
}

INSTANTIATE_TEST_SUITE_P(Ways, DeleteSelected, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "delete_key" : "button"; });

TEST_F(ListCommands, DuplicateInsertsACopyAfterTheTopmostSelectedRowAndSelectsIt) {
    fill(4);
    click_row(1);
    click_row(3, Qt::ControlModifier);
    app->content_area()->btn_duplicate->click();
    EXPECT_EQ(xs(), (std::vector<int>{0, 1, 1, 2, 3}));
    EXPECT_EQ(app->events.at(2)->to_json(), app->events.at(1)->to_json());
    EXPECT_EQ(selected(), std::vector<std::size_t>{2});
    EXPECT_TRUE(app->dirty());
    EXPECT_EQ(app->content_area()->model()->rowCount(), 5);
}

struct EndMove {
    const char* name;
    int row;
    int direction;
};

class MoveAtTheEnds : public ListCommands, public ::testing::WithParamInterface<EndMove> {};

TEST_P(MoveAtTheEnds, DoesNothingAndLeavesDirtyAlone) {
    fill(3);
    click_row(GetParam().row);
    (GetParam().direction < 0 ? app->content_area()->btn_move_up
                              : app->content_area()->btn_move_down)
        ->click();
    EXPECT_EQ(xs(), (std::vector<int>{0, 1, 2}));
    EXPECT_FALSE(app->dirty());
    EXPECT_EQ(header().first, QStringLiteral("Macro sem título"));
}

INSTANTIATE_TEST_SUITE_P(Cases, MoveAtTheEnds,
                         ::testing::Values(EndMove{"first_up", 0, -1}, EndMove{"last_down", 2, +1}),
                         [](const auto& info) { return std::string(info.param.name); });

// After every command the list is rebuilt; only duplicate and move select a row again.
struct SelectionCase {
    const char* name;
    std::function<void(MacroApp&)> command;
    int selected;  // -1: none
};

class SelectionAfterCommand : public ListCommands,
                              public ::testing::WithParamInterface<SelectionCase> {};

TEST_P(SelectionAfterCommand, OnlyDuplicateAndMoveLeaveARowSelected) {
    fill(4);
    click_row(1);
    ASSERT_EQ(selected(), std::vector<std::size_t>{1});
    h.prompts->yes_no_answers.push_back(true);  // for the clear question
    GetParam().command(*app);
    const auto sel = selected();
    if (GetParam().selected < 0) {
        EXPECT_TRUE(sel.empty()) << sel.size() << " selected";
    } else {
        EXPECT_EQ(sel, std::vector<std::size_t>{static_cast<std::size_t>(GetParam().selected)});
    }
    EXPECT_TRUE(app->dirty());
}

// An undo that brings back more rows than the list takes in one batch still gets its selection
// back, rows far down included, and the list ends with every row.
TEST_F(ListCommands, UndoOfAClearOfALongListSelectsRowsPastTheFirstBatch) {
    const int step = vo::ui::TimelineModel::kGrowthStep;
    vo::EventList list;
    for (int i = 0; i < 2 * step + 10; ++i) list.push_back(MacroEvent::move(i * 0.001, i, 0));
    app->events.adopt(std::move(list));
    app->_refresh_list();
    QTRY_VERIFY_WITH_TIMEOUT(!app->content_area()->model()->growing(), 10'000);
    view->select_rows({3, 2u * step + 5, 2u * step + 6});
    h.prompts->yes_no_answers.push_back(true);
    app->content_area()->btn_clear->click();
    ASSERT_EQ(app->content_area()->model()->rowCount(), 0);
    app->undo();
    EXPECT_EQ(app->content_area()->model()->rowCount(), 2 * step + 10);
    EXPECT_EQ(selected(), (std::vector<std::size_t>{3, 2u * step + 5, 2u * step + 6}));
    EXPECT_EQ(view->currentIndex().row(), 3);
}

TEST_F(ListCommands, SelectAllRightAfterALongListCameInTakesEveryRow) {
    const std::size_t n = 2 * vo::ui::TimelineModel::kGrowthStep + 3;
    vo::EventList list;
    for (std::size_t i = 0; i < n; ++i) list.push_back(MacroEvent::move(0.0, 1, 1));
    app->events.adopt(std::move(list));
    app->_refresh_list();
    ASSERT_TRUE(app->content_area()->model()->growing());
    app->select_all();
    EXPECT_EQ(view->selected_rows().count(), n);
    app->content_area()->btn_delete->click();
    EXPECT_EQ(app->events.size(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Commands, SelectionAfterCommand,
    ::testing::Values(
        SelectionCase{"delete", [](MacroApp& a) { a.content_area()->btn_delete->click(); }, -1},
        SelectionCase{"duplicate", [](MacroApp& a) { a.content_area()->btn_duplicate->click(); },
                      2},
        SelectionCase{"move_up", [](MacroApp& a) { a.content_area()->btn_move_up->click(); }, 0},
        SelectionCase{"move_down", [](MacroApp& a) { a.content_area()->btn_move_down->click(); },
                      2},
        SelectionCase{"clear", [](MacroApp& a) { a.content_area()->btn_clear->click(); }, -1},
        SelectionCase{"add", [](MacroApp& a) { a._append_event(MacroEvent::move(0.1, 9, 9)); }, -1},
        SelectionCase{"replace",
                      [](MacroApp& a) { a._replace_event(1, MacroEvent::move(0.3, 9, 9)); }, -1}),
    [](const auto& info) { return std::string(info.param.name); });

// --- Clearing -------------------------------------------------------------------------------

TEST_F(ListCommands, ClearAsksFirstAndOnYesEmptiesTheTimeline) {
    fill(3);
    app->content_area()->btn_clear->click();  // no answer queued: No
    auto asked = h.prompts->calls_of(Kind::YesNo);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].title, QStringLiteral("Limpar timeline"));
    EXPECT_EQ(asked[0].text, QStringLiteral("Tem certeza que deseja apagar todos os 3 eventos?"));
    EXPECT_EQ(app->events.size(), 3u);
    EXPECT_FALSE(app->dirty());

    h.prompts->yes_no_answers.push_back(true);
    app->content_area()->btn_clear->click();
    EXPECT_EQ(app->events.size(), 0u);
    EXPECT_TRUE(app->dirty());
    EXPECT_EQ(app->content_area()->model()->rowCount(), 0);
    EXPECT_EQ(status_text(*app), QStringLiteral("Timeline limpa."));
    EXPECT_EQ(status_color(*app), vo::ui::WARN);
    EXPECT_EQ(header(), std::make_pair(QStringLiteral("Macro sem título •"),
                                       QStringLiteral("0 eventos • 0.00 s")));

    // An empty timeline is not asked about.
    app->content_area()->btn_clear->click();
    EXPECT_EQ(h.prompts->calls_of(Kind::YesNo).size(), 2u);
}

TEST_F(ListCommands, ClearIsRefusedWithABoxWhileRecordingOrPlaying) {
    auto expect_refused = [&](std::size_t boxes) {
        app->content_area()->btn_clear->click();
        const auto infos = h.prompts->calls_of(Kind::Info);
        ASSERT_EQ(infos.size(), boxes);
        EXPECT_EQ(infos.back().title, QStringLiteral("Limpar"));
        EXPECT_EQ(infos.back().text, QStringLiteral("Pare a gravação/reprodução antes de limpar."));
        EXPECT_TRUE(h.prompts->calls_of(Kind::YesNo).empty());
        EXPECT_EQ(app->events.size(), 1u);
    };

    app->_start_recording();
    ASSERT_TRUE(app->is_recording());
    ASSERT_TRUE(h.recording_mouse()->emit_click(1, 2, "left", true, vo::testing::Clock::now()));
    expect_refused(1);
    app->_stop_recording();

    fill(std::vector<double>{60.0});
    app->play_macro();
    ASSERT_TRUE(app->is_playing());
    expect_refused(2);
    app->stop_playback();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !app->is_playing(); }, 5000));
}

// --- Header ---------------------------------------------------------------------------------

TEST_F(ListCommands, HeaderNamesTheDocumentAndTotalsTheLastRecordsTime) {
    EXPECT_EQ(header(), std::make_pair(QStringLiteral("Macro sem título"),
                                       QStringLiteral("0 eventos • 0.00 s")));
    fill({0.5, 1.0, 2.25});
    EXPECT_EQ(header(), std::make_pair(QStringLiteral("Macro sem título"),
                                       QStringLiteral("3 eventos • 2.25 s")));
    click_row(2);
    app->content_area()->btn_move_up->click();
    EXPECT_EQ(times(), (std::vector<double>{0.5, 2.25, 1.0}));
    EXPECT_EQ(header(), std::make_pair(QStringLiteral("Macro sem título •"),
                                       QStringLiteral("3 eventos • 1.00 s")));
}

// --- Event editor ---------------------------------------------------------------------------

TEST_F(ListCommands, AddThenSaveAtOnceAddsALeftPressAtTheOriginSortedFirst) {
    fill({0.5, 1.0});
    app->content_area()->btn_add->click();
    QPointer<EventDialog> d = dialog();
    ASSERT_TRUE(d);
    EXPECT_TRUE(d->isVisible());
    EXPECT_TRUE(app->events.size() == 2u && !app->dirty());  // nothing until "Salvar"
    press_save(d);

    ASSERT_EQ(app->events.size(), 3u);
    EXPECT_EQ(app->events.at(0)->to_json(), MacroEvent::click(0.0, 0, 0, "left", true).to_json());
    EXPECT_EQ(times(), (std::vector<double>{0.0, 0.5, 1.0}));
    EXPECT_TRUE(app->dirty());
    EXPECT_EQ(app->content_area()->model()->rowCount(), 3);
    EXPECT_EQ(header(), std::make_pair(QStringLiteral("Macro sem título •"),
                                       QStringLiteral("3 eventos • 1.00 s")));
    EXPECT_TRUE(d.isNull() || !d->isVisible());  // closed, and deleted with it
}

TEST_F(ListCommands, AnAddedRecordStaysAfterRecordsOfTheSameTime) {
    fill({0.0, 0.0, 0.5});
    app->_add_event();
    ASSERT_TRUE(dialog());
    press_save(dialog());
    const auto all = app->events.copy_all();
    ASSERT_EQ(all.size(), 4u);
    EXPECT_EQ(all[0].to_json(), MacroEvent::move(0.0, 0, 0).to_json());
    EXPECT_EQ(all[1].to_json(), MacroEvent::move(0.0, 1, 0).to_json());
    EXPECT_EQ(all[2].to_json(), MacroEvent::click(0.0, 0, 0, "left", true).to_json());
    EXPECT_EQ(all[3].to_json(), MacroEvent::move(0.5, 2, 0).to_json());
}

TEST_F(ListCommands, EditingATimeEarlierMovesTheRecordUpTheList) {
    fill({0.2, 1.0, 5.0});
    const QModelIndex last = app->content_area()->model()->index(2, 1);
    // A real double click: a click, then the second press the system reports as double.
    click_row(2);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, Qt::NoModifier,
                       view->visualRect(last).center());
    QPointer<EventDialog> d = dialog();
    ASSERT_TRUE(d);
    EXPECT_EQ(d->findChild<QLineEdit*>(QStringLiteral("var_time"))->text(), QStringLiteral("5.0"));
    set_field(d, "var_time", QStringLiteral("0.5"));
    press_save(d);

    EXPECT_EQ(xs(), (std::vector<int>{0, 2, 1}));
    EXPECT_EQ(times(), (std::vector<double>{0.2, 0.5, 1.0}));
    EXPECT_TRUE(app->dirty());
    EXPECT_TRUE(selected().empty());
    EXPECT_EQ(header().second, QStringLiteral("3 eventos • 1.00 s"));
}

// The editor with the keyboard alone: Space on "＋" opens it on the time field, Enter saves,
// Escape cancels.
TEST_F(ListCommands, TheEditorWorksFromTheKeyboardAlone) {
    fill(std::vector<double>{0.5});
    for (const bool save : {true, false}) {
        SCOPED_TRACE(save ? "enter" : "escape");
        app->content_area()->btn_add->setFocus(Qt::TabFocusReason);
        QTest::keyClick(app->content_area()->btn_add, Qt::Key_Space);
        QPointer<EventDialog> d = dialog();
        ASSERT_TRUE(d);
        // The field that takes the keys once the window system activates the dialog.
        QWidget* field = d->focusWidget();
        ASSERT_TRUE(field);
        EXPECT_EQ(field->objectName(), QStringLiteral("var_time"));
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(field, QStringLiteral("2.5"));
        QTest::keyClick(field, save ? Qt::Key_Return : Qt::Key_Escape);
        QCoreApplication::processEvents();
        EXPECT_TRUE(d.isNull() || !d->isVisible());
    }
    EXPECT_EQ(times(), (std::vector<double>{0.5, 2.5}));
}

// The editor holds the whole program: while it is open even the floating bar ignores the mouse,
// and only the hot-keys still reach the program.
class EditorIsModal : public ListCommands, public ::testing::WithParamInterface<bool> {};

TEST_P(EditorIsModal, ForEveryWindowOfTheProgram) {
    fill(std::vector<double>{0.5});
    click_row(0);
    (GetParam() ? app->content_area()->btn_edit : app->content_area()->btn_add)->click();
    QPointer<EventDialog> d = dialog();
    ASSERT_TRUE(d);
    EXPECT_EQ(d->windowModality(), Qt::ApplicationModal);
    EXPECT_EQ(QApplication::activeModalWidget(), d.data());

    ASSERT_TRUE(
        h.hotkeys()->emit_key_press(Key::special(SpecialKey::F8), vo::testing::Clock::now()));
    app->process_queue();
    ASSERT_TRUE(app->is_recording());
    EXPECT_FALSE(click_bar_stop());
    EXPECT_TRUE(app->is_recording());

    // Once the editor is gone the same click reaches the bar.
    d->findChild<QPushButton*>(QStringLiteral("btn_cancel"))->click();
    QCoreApplication::processEvents();
    EXPECT_TRUE(click_bar_stop());
    app->process_queue();
    EXPECT_FALSE(app->is_recording());
}

INSTANTIATE_TEST_SUITE_P(Ways, EditorIsModal, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "edit" : "add"; });

// The dialog was opened on row 2; then F8 records a new macro of `recorded` clicks.
class EditAfterTheTimelineWasReplaced : public ListCommands,
                                        public ::testing::WithParamInterface<int> {};

TEST_P(EditAfterTheTimelineWasReplaced, ChangesNothingAndKeepsTheDialogOpen) {
    fill({0.2, 1.0, 5.0});
    click_row(2);
    app->content_area()->btn_edit->click();
    QPointer<EventDialog> d = dialog();
    ASSERT_TRUE(d);
    set_field(d, "var_time", QStringLiteral("0.1"));

    // The hot-keys still work while the dialog is open.
    ASSERT_TRUE(
        h.hotkeys()->emit_key_press(Key::special(SpecialKey::F8), vo::testing::Clock::now()));
    app->process_queue();
    ASSERT_TRUE(app->is_recording());
    for (int i = 0; i < GetParam(); ++i)
        ASSERT_TRUE(
            h.recording_mouse()->emit_click(i, i, "left", i % 2 == 0, vo::testing::Clock::now()));
    ASSERT_TRUE(
        h.hotkeys()->emit_key_press(Key::special(SpecialKey::F8), vo::testing::Clock::now()));
    app->process_queue();
    ASSERT_FALSE(app->is_recording());
    const auto recorded = app->events.copy_all();
    ASSERT_EQ(recorded.size(), static_cast<std::size_t>(GetParam()));

    press_save(d);

    const auto after = app->events.copy_all();
    ASSERT_EQ(after.size(), recorded.size());
    for (std::size_t i = 0; i < after.size(); ++i)
        EXPECT_EQ(after[i].to_json(), recorded[i].to_json()) << i;
    ASSERT_TRUE(d);
    EXPECT_TRUE(d->isVisible());
    EXPECT_TRUE(h.prompts->calls_of(Kind::Error).empty());

    // Cancelling then closes it, still changing nothing.
    d->findChild<QPushButton*>(QStringLiteral("btn_cancel"))->click();
    EXPECT_TRUE(d.isNull() || !d->isVisible());
    EXPECT_EQ(app->events.size(), recorded.size());
}

INSTANTIATE_TEST_SUITE_P(Recorded, EditAfterTheTimelineWasReplaced, ::testing::Values(1, 5),
                         [](const auto& info) {
                             return info.param < 3 ? std::string("position_gone")
                                                   : std::string("position_still_there");
                         });

}  // namespace
