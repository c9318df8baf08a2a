// The main window's keyboard shortcuts, the list's right-click menu, files dropped on the window
// and files read and written off the UI thread, driven as a user drives them: keys sent to the
// window with the focus in the list, the menu popped up on the list, drop events.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <algorithm>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "app_harness.h"
#include "storage/macro_file.h"
#include "ui/content_area.h"
#include "ui/event_dialog.h"
#include "ui/options_panel.h"
#include "ui/palette.h"
#include "ui/spin_row.h"
#include "ui/status_bar.h"
#include "ui/timeline_model.h"
#include "ui/timeline_view.h"

namespace {

using vo::Key;
using vo::MacroApp;
using vo::MacroEvent;
using vo::SpecialKey;
using vo::test::AppHarness;
using vo::test::PlaybackGate;
using vo::test::qpath;
using vo::test::status_color;
using vo::test::status_text;
using vo::test::write_text;
using vo::ui::EventDialog;
using vo::ui::TimelineView;
using Kind = vo::test::ScriptedPrompts::Kind;
using Rows = std::vector<std::size_t>;

const QString kWait = QStringLiteral("Aguarde: o arquivo ainda está sendo lido ou salvo.");

// Record i of a generated macro: a move told apart by x = i; a new time every thousand records.
MacroEvent nth_move(std::size_t i) {
    return MacroEvent::move(0.5 * static_cast<double>(i / 1000), static_cast<int>(i),
                            static_cast<int>(i % 7));
}

vo::EventList moves(std::size_t n) {
    vo::EventList list;
    list.reserve(n);
    for (std::size_t i = 0; i < n; ++i) list.push_back(nth_move(i));
    return list;
}

std::vector<std::string> json_of(const vo::EventList& list) {
    std::vector<std::string> out;
    out.reserve(list.size());
    for (const auto& e : list) out.push_back(e.to_json().dump());
    return out;
}

class DocumentKeys : public ::testing::Test {
public:
    void SetUp() override {
        h.clock = std::make_shared<vo::VirtualClock>();
        app = h.start();
        ASSERT_TRUE(h.wait_ready());
        view = app->content_area()->view();
        activate();
    }

    // Five saved records (x = 0..4), rows 1 and 3 selected, the focus in the list.
    void standard() {
        fill(5);
        view->select_rows({1, 3});
        focus_list();
    }
    void fill(std::size_t n) {
        vo::EventList list;
        for (std::size_t i = 0; i < n; ++i)
            list.push_back(MacroEvent::move(0.25 * static_cast<double>(i), static_cast<int>(i), 0));
        app->events.adopt(std::move(list));
        app->_refresh_list();
    }

    // The window active, as after the user clicked it.
    void activate() {
        app->showNormal();
        app->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(app));
    }
    void focus_list() {
        activate();
        view->setFocus(Qt::OtherFocusReason);
        ASSERT_TRUE(view->hasFocus());
    }
    // A key as the keyboard sends it to the widget with the focus.
    void press(QKeyCombination key) {
        QWidget* target = QApplication::focusWidget();
        ASSERT_TRUE(target);
        QTest::keyClick(target, key.key(), key.keyboardModifiers());
    }

    std::vector<int> xs() const {
        std::vector<int> out;
        for (const auto& e : app->events.copy_all()) out.push_back(e.x());
        return out;
    }
    std::vector<std::string> records() const { return json_of(app->events.copy_all()); }
    Rows selected() const { return view->selected_positions(); }
    std::pair<QString, QString> header() {
        QCoreApplication::processEvents();
        return {app->lbl_file->text(), app->lbl_meta->text()};
    }
    EventDialog* dialog() { return app->findChild<EventDialog*>(); }
    void close_dialog() {
        if (EventDialog* d = dialog())
            d->findChild<QPushButton*>(QStringLiteral("btn_cancel"))->click();
        QCoreApplication::processEvents();
    }

    // The list's menu, popped up as a right click on the list pops it up.
    QMenu* open_menu() {
        const QPoint pos = view->viewport()->rect().center();
        QContextMenuEvent event(QContextMenuEvent::Mouse, pos, view->viewport()->mapToGlobal(pos));
        QCoreApplication::sendEvent(view->viewport(), &event);
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        return menu && menu->objectName() == QStringLiteral("timeline_menu") ? menu : nullptr;
    }
    static QAction* entry(QMenu* menu, const QString& text) {
        for (QAction* a : menu->actions())
            if (a->text() == text) return a;
        return nullptr;
    }

    // Sends a drop of this data on the window, then lets the open it starts finish.
    void drop(QMimeData* data) {
        std::unique_ptr<QMimeData> owned(data);
        const QPoint pos = app->rect().center();
        QDragEnterEvent enter(pos, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(app, &enter);
        EXPECT_TRUE(enter.isAccepted());
        QDropEvent event(QPointF(pos), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(app, &event);
        QCoreApplication::processEvents();
        ASSERT_TRUE(h.wait_files());
        QCoreApplication::processEvents();
    }
    static QMimeData* urls(const QList<QUrl>& list) {
        auto* data = new QMimeData;
        data->setUrls(list);
        return data;
    }

    void write_file(const std::string& name, std::size_t n) {
        vo::write_macro_file(h.file(name), moves(n));
    }
    // The same records, each with a member of its own that the program keeps as it is: slower
    // to read than the known members alone.
    static std::string rich_record(std::size_t i) {
        vo::Json record = nth_move(i).to_json();
        record["nota"] = vo::Json::parse(R"({"n": [1, 2, 3, 4, 5, 6, 7, 8, 9, 10], "s": "xyz"})");
        return record.dump();
    }
    void write_rich_file(const std::string& name, std::size_t n) {
        std::string text = R"({"app": "Vantorix Ostrelo Pro", "version": "3.0", "events": [)";
        for (std::size_t i = 0; i < n; ++i) {
            if (i) text += ",\n";
            text += rich_record(i);
        }
        text += "]}";
        write_text(h.file(name), text);
    }

    AppHarness h;
    // Declared after the harness: its holds are let go before the window joins the playback.
    PlaybackGate gate;
    MacroApp* app = nullptr;
    TimelineView* view = nullptr;
};

// --- One table of commands: by key, by the list's menu, refused while busy ------------------

struct Command {
    const char* name;
    QKeyCombination key;  // Qt::Key_unknown: none
    const char* entry;    // its entry in the list's menu, or none
    void (*arrange)(DocumentKeys&);
    void (*check)(DocumentKeys&);
};

void PrintTo(const Command& c, std::ostream* os) {
    *os << c.name;
}

void nothing(DocumentKeys&) {}
void delete_rows(DocumentKeys& t) {
    t.press(Qt::Key_Delete);
    ASSERT_EQ(t.xs(), (std::vector<int>{0, 2, 4}));
    t.focus_list();
}
void delete_and_undo(DocumentKeys& t) {
    delete_rows(t);
    t.press(Qt::CTRL | Qt::Key_Z);
    ASSERT_EQ(t.xs(), (std::vector<int>{0, 1, 2, 3, 4}));
    t.focus_list();
}
void deleted(DocumentKeys& t) {
    EXPECT_EQ(t.xs(), (std::vector<int>{0, 2, 4}));
    EXPECT_TRUE(t.app->dirty());
    EXPECT_TRUE(t.selected().empty());
    EXPECT_EQ(t.header(), std::make_pair(QStringLiteral("Macro sem título •"),
                                         QStringLiteral("3 eventos • 1.00 s")));
}

const std::vector<Command>& list_commands() {
    static const std::vector<Command> rows = {
        {"delete", Qt::Key_Delete, "Excluir selecionados", nothing, deleted},
        {"undo_after_delete", Qt::CTRL | Qt::Key_Z, "Desfazer", delete_rows,
         [](DocumentKeys& t) {
             std::vector<std::string> saved;
             for (std::size_t i = 0; i < 5; ++i)
                 saved.push_back(
                     MacroEvent::move(0.25 * static_cast<double>(i), static_cast<int>(i), 0)
                         .to_json()
                         .dump());
             EXPECT_EQ(t.records(), saved);
             EXPECT_EQ(t.selected(), (Rows{1, 3}));
             EXPECT_FALSE(t.app->dirty());  // back at the saved state
             EXPECT_EQ(t.header(), std::make_pair(QStringLiteral("Macro sem título"),
                                                  QStringLiteral("5 eventos • 1.00 s")));
             EXPECT_EQ(t.app->content_area()->model()->rowCount(), 5);
         }},
        {"redo_ctrl_y", Qt::CTRL | Qt::Key_Y, "Refazer", delete_and_undo, deleted},
        {"redo_ctrl_shift_z", Qt::CTRL | Qt::SHIFT | Qt::Key_Z, nullptr, delete_and_undo, deleted},
        {"duplicate", Qt::CTRL | Qt::Key_D, "Duplicar evento", nothing,
         [](DocumentKeys& t) {
             EXPECT_EQ(t.xs(), (std::vector<int>{0, 1, 1, 2, 3, 4}));
             EXPECT_EQ(t.selected(), Rows{2});
             EXPECT_TRUE(t.app->dirty());
         }},
        {"move_up", Qt::ALT | Qt::Key_Up, "Mover para cima", nothing,
         [](DocumentKeys& t) {
             EXPECT_EQ(t.xs(), (std::vector<int>{1, 0, 2, 3, 4}));
             EXPECT_EQ(t.selected(), Rows{0});
         }},
        {"move_down", Qt::ALT | Qt::Key_Down, "Mover para baixo", nothing,
         [](DocumentKeys& t) {
             EXPECT_EQ(t.xs(), (std::vector<int>{0, 2, 1, 3, 4}));
             EXPECT_EQ(t.selected(), Rows{2});
         }},
        {"insert_adds", Qt::Key_Insert, "Adicionar evento", nothing,
         [](DocumentKeys& t) {
             EventDialog* d = t.dialog();
             ASSERT_TRUE(d);
             EXPECT_TRUE(d->isVisible());
             EXPECT_EQ(t.app->events.size(), 5u);  // nothing until "Salvar"
             d->findChild<QPushButton*>(QStringLiteral("btn_save"))->click();
             EXPECT_EQ(t.app->events.size(), 6u);
         }},
        {"enter_edits", Qt::Key_Return, "Editar evento", nothing,
         [](DocumentKeys& t) {
             EventDialog* d = t.dialog();
             ASSERT_TRUE(d);
             EXPECT_EQ(d->findChild<QLineEdit*>(QStringLiteral("var_time"))->text(),
                       QStringLiteral("0.25"));  // the topmost selected record
             t.close_dialog();
         }},
        {"keypad_enter_edits", Qt::KeypadModifier | Qt::Key_Enter, nullptr, nothing,
         [](DocumentKeys& t) {
             ASSERT_TRUE(t.dialog());
             t.close_dialog();
         }},
        {"select_all", Qt::CTRL | Qt::Key_A, "Selecionar tudo", nothing,
         [](DocumentKeys& t) {
             EXPECT_EQ(t.selected(), (Rows{0, 1, 2, 3, 4}));
         }},
        {"clear", Qt::Key_unknown, "Limpar timeline",
         [](DocumentKeys& t) { t.h.prompts->yes_no_answers.push_back(true); },
         [](DocumentKeys& t) {
             EXPECT_EQ(t.app->events.size(), 0u);
             EXPECT_EQ(status_text(*t.app), QStringLiteral("Timeline limpa."));
         }},
    };
    return rows;
}

const std::vector<Command>& file_commands() {
    static const std::vector<Command> rows = {
        {"new", Qt::CTRL | Qt::Key_N, nullptr, nothing,
         [](DocumentKeys& t) {
             EXPECT_EQ(t.app->events.size(), 0u);
             EXPECT_EQ(status_text(*t.app), QStringLiteral("Novo macro criado."));
         }},
        {"open", Qt::CTRL | Qt::Key_O, nullptr,
         [](DocumentKeys& t) {
             t.write_file("outro.json", 2);
             t.h.prompts->open_answers.push_back(qpath(t.h.file("outro.json")));
         },
         [](DocumentKeys& t) {
             ASSERT_TRUE(t.h.wait_files());
             EXPECT_EQ(t.h.prompts->calls_of(Kind::OpenPath).size(), 1u);
             EXPECT_EQ(t.records(), json_of(moves(2)));
             EXPECT_EQ(status_text(*t.app), QStringLiteral("Carregado: outro.json  (2 eventos)"));
         }},
        {"save", Qt::CTRL | Qt::Key_S, nullptr,
         [](DocumentKeys& t) {
             t.app->document().saved_to(t.h.file("salvo.json"),
                                        t.app->document().history().revision());
         },
         [](DocumentKeys& t) {
             ASSERT_TRUE(t.h.wait_files());
             EXPECT_TRUE(t.h.prompts->calls_of(Kind::SavePath).empty());
             EXPECT_EQ(vo::read_macro_file(t.h.file("salvo.json")).size(), 5u);
             EXPECT_EQ(status_text(*t.app), QStringLiteral("Salvo: salvo.json"));
         }},
        {"save_as", Qt::CTRL | Qt::SHIFT | Qt::Key_S, nullptr,
         [](DocumentKeys& t) { t.h.prompts->save_answers.push_back(qpath(t.h.file("como.json"))); },
         [](DocumentKeys& t) {
             ASSERT_TRUE(t.h.wait_files());
             EXPECT_EQ(t.h.prompts->calls_of(Kind::SavePath).size(), 1u);
             EXPECT_EQ(t.app->current_file(), t.h.file("como.json"));
             EXPECT_EQ(vo::read_macro_file(t.h.file("como.json")).size(), 5u);
         }},
    };
    return rows;
}

std::vector<Command> with_key() {
    std::vector<Command> out;
    for (const auto* rows : {&list_commands(), &file_commands()})
        for (const Command& c : *rows)
            if (c.key.key() != Qt::Key_unknown) out.push_back(c);
    return out;
}

std::vector<Command> in_menu() {
    std::vector<Command> out;
    for (const Command& c : list_commands())
        if (c.entry) out.push_back(c);
    return out;
}

std::string command_name(const ::testing::TestParamInfo<Command>& info) {
    return info.param.name;
}

class ByKey : public DocumentKeys, public ::testing::WithParamInterface<Command> {};

TEST_P(ByKey, RunsItsCommand) {
    standard();
    GetParam().arrange(*this);
    press(GetParam().key);
    GetParam().check(*this);
    EXPECT_EQ(h.prompts->unanswered, 0);
}

INSTANTIATE_TEST_SUITE_P(Keys, ByKey, ::testing::ValuesIn(with_key()), command_name);

class ByMenu : public DocumentKeys, public ::testing::WithParamInterface<Command> {};

TEST_P(ByMenu, TheEntryRunsTheSameCommand) {
    standard();
    GetParam().arrange(*this);
    QPointer<QMenu> menu = open_menu();
    ASSERT_TRUE(menu);
    QAction* action = entry(menu, QString::fromUtf8(GetParam().entry));
    ASSERT_TRUE(action);
    ASSERT_TRUE(action->isEnabled());
    QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(action).center());
    EXPECT_TRUE(QTest::qWaitFor([&] { return menu.isNull() || !menu->isVisible(); }, 5000));
    GetParam().check(*this);
}

INSTANTIATE_TEST_SUITE_P(Entries, ByMenu, ::testing::ValuesIn(in_menu()), command_name);

// While a recording or a playback runs the keys reach the window (a user brought it back) yet
// do nothing at all.
enum class Activity { Recording, Playback };

void PrintTo(Activity a, std::ostream* os) {
    *os << (a == Activity::Recording ? "recording" : "playback");
}

class KeyWhileBusy : public DocumentKeys,
                     public ::testing::WithParamInterface<std::tuple<Command, Activity>> {};

TEST_P(KeyWhileBusy, DoesNothing) {
    const auto& [command, activity] = GetParam();
    standard();
    command.arrange(*this);
    if (activity == Activity::Recording) {
        if (app->dirty()) h.prompts->yes_no_answers.push_back(true);  // "Substituir macro?"
        app->_start_recording();
        ASSERT_TRUE(app->is_recording());
        for (int i = 0; i < 4; ++i)
            ASSERT_TRUE(h.recording_mouse()->emit_click(i, i, "left", i % 2 == 0,
                                                        vo::testing::Clock::now()));
        app->_refresh_list();
    } else {
        gate.hold_at(*h.clock, 0.1);
        app->play_macro();
        ASSERT_TRUE(gate.wait_reached(1));
        ASSERT_TRUE(app->is_playing());
    }
    QCoreApplication::processEvents();
    view->select_rows({1, 3});
    focus_list();

    const auto records_before = records();
    const auto selected_before = selected();
    ASSERT_FALSE(selected_before.empty());
    const bool dirty_before = app->dirty();
    const bool can_undo = app->document().can_undo(), can_redo = app->document().can_redo();
    const auto calls_before = h.prompts->calls.size();
    const QString status_before = status_text(*app);

    // Proof that the key got through to a shortcut or to the list.
    std::vector<std::unique_ptr<QSignalSpy>> spies;
    for (QAction* a : app->findChildren<QAction*>())
        spies.push_back(std::make_unique<QSignalSpy>(a, &QAction::triggered));
    QSignalSpy deletes(view, &TimelineView::deletePressed);
    QSignalSpy enters(view, &TimelineView::enterPressed);

    press(command.key);
    QCoreApplication::processEvents();
    ASSERT_TRUE(h.wait_files());

    int reached = deletes.count() + enters.count();
    for (const auto& s : spies) reached += s->count();
    EXPECT_GE(reached, 1) << "the key never reached the window";
    EXPECT_EQ(records(), records_before);
    EXPECT_EQ(selected(), selected_before);
    EXPECT_EQ(app->dirty(), dirty_before);
    EXPECT_EQ(app->document().can_undo(), can_undo);
    EXPECT_EQ(app->document().can_redo(), can_redo);
    EXPECT_FALSE(dialog());
    EXPECT_EQ(h.prompts->calls.size(), calls_before);
    EXPECT_EQ(status_text(*app), status_before);
    EXPECT_TRUE(activity == Activity::Recording ? app->is_recording() : app->is_playing());

    close_dialog();
    if (activity == Activity::Recording) {
        app->_stop_recording();
    } else {
        gate.open();
        EXPECT_TRUE(QTest::qWaitFor([&] { return !app->is_playing(); }, 10000));
    }
}

INSTANTIATE_TEST_SUITE_P(Keys, KeyWhileBusy,
                         ::testing::Combine(::testing::ValuesIn(with_key()),
                                            ::testing::Values(Activity::Recording,
                                                              Activity::Playback)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) +
                                    (std::get<1>(info.param) == Activity::Recording ? "_recording"
                                                                                    : "_playback");
                         });

// In a text field the editing keys belong to the field.
TEST_F(DocumentKeys, InATextFieldCtrlZAndCtrlAActOnTheField) {
    standard();
    press(Qt::Key_Delete);
    ASSERT_EQ(xs(), (std::vector<int>{0, 2, 4}));
    view->select_rows({0});

    QLineEdit* field = app->content_area()->options_panel()->spin_loops->entry;
    ASSERT_TRUE(field);
    field->setFocus(Qt::MouseFocusReason);
    ASSERT_TRUE(field->hasFocus());
    const QString original = field->text();
    QTest::keyClick(field, Qt::Key_End);
    QTest::keyClicks(field, QStringLiteral("7"));
    ASSERT_EQ(field->text(), original + QStringLiteral("7"));

    press(Qt::CTRL | Qt::Key_Z);
    EXPECT_EQ(field->text(), original);
    EXPECT_EQ(xs(), (std::vector<int>{0, 2, 4}));  // the delete stays
    EXPECT_TRUE(app->document().can_undo());

    press(Qt::CTRL | Qt::Key_A);
    EXPECT_EQ(field->selectedText(), field->text());
    EXPECT_EQ(selected(), Rows{0});
}

// --- Undo after the document was replaced -------------------------------------------------------

// Records two clicks over the macro ("Substituir macro?" answered Sim); `during` runs while the
// recording is on.
void record_two_clicks(DocumentKeys& t, void (*during)(DocumentKeys&) = nullptr) {
    t.h.prompts->yes_no_answers.push_back(true);
    t.app->_start_recording();
    ASSERT_TRUE(t.app->is_recording());
    for (int i = 0; i < 2; ++i)
        ASSERT_TRUE(t.h.recording_mouse()->emit_click(50 + i, 60, "left", i == 0,
                                                      vo::testing::Clock::now()));
    if (during) during(t);
    t.app->_stop_recording();
    ASSERT_EQ(t.app->events.size(), 2u);
}

struct Replacement {
    const char* name;
    void (*replace)(DocumentKeys&);
};

void PrintTo(const Replacement& r, std::ostream* os) {
    *os << r.name;
}

class UndoAfterReplacement : public DocumentKeys,
                             public ::testing::WithParamInterface<Replacement> {};

// Saved x = 0 1 2 in antes.json, then an edit (row 0 deleted), then the replacement: one undo
// gives back the edited records, a second the saved ones; redo brings the replacement back.
TEST_P(UndoAfterReplacement, UndoesTheReplacementNotAnOlderEdit) {
    fill(3);
    app->document().saved_to(h.file("antes.json"), app->document().history().revision());
    view->select_rows({0});
    focus_list();
    press(Qt::Key_Delete);
    const auto edited = records();
    ASSERT_EQ(xs(), (std::vector<int>{1, 2}));

    GetParam().replace(*this);
    const auto replaced = records();
    const auto replaced_file = app->current_file();
    const bool replaced_dirty = app->dirty();
    ASSERT_NE(replaced, edited);

    focus_list();
    press(Qt::CTRL | Qt::Key_Z);
    EXPECT_EQ(records(), edited);
    EXPECT_TRUE(app->dirty());
    EXPECT_EQ(app->current_file(), h.file("antes.json"));
    EXPECT_EQ(header().first, QStringLiteral("antes.json •"));

    press(Qt::CTRL | Qt::Key_Z);
    EXPECT_EQ(xs(), (std::vector<int>{0, 1, 2}));
    EXPECT_FALSE(app->dirty());
    EXPECT_EQ(selected(), Rows{0});

    press(Qt::CTRL | Qt::Key_Y);
    press(Qt::CTRL | Qt::Key_Y);
    EXPECT_EQ(records(), replaced);
    EXPECT_EQ(app->current_file(), replaced_file);
    EXPECT_EQ(app->dirty(), replaced_dirty);
    EXPECT_EQ(app->content_area()->model()->rowCount(), static_cast<int>(replaced.size()));
}

INSTANTIATE_TEST_SUITE_P(
    Replacements, UndoAfterReplacement,
    ::testing::Values(Replacement{"open",
                                  [](DocumentKeys& t) {
                                      t.write_file("novo.json", 4);
                                      t.h.prompts->yes_no_answers.push_back(true);
                                      t.h.prompts->open_answers.push_back(
                                          qpath(t.h.file("novo.json")));
                                      t.press(Qt::CTRL | Qt::Key_O);
                                      ASSERT_TRUE(t.h.wait_files());
                                      ASSERT_EQ(t.app->events.size(), 4u);
                                  }},
                      Replacement{"new",
                                  [](DocumentKeys& t) {
                                      t.h.prompts->yes_no_answers.push_back(true);
                                      t.press(Qt::CTRL | Qt::Key_N);
                                      ASSERT_EQ(t.app->events.size(), 0u);
                                  }},
                      Replacement{"recording",
                                  [](DocumentKeys& t) {
                                      record_two_clicks(t, [](DocumentKeys& t) {
                                          // Undo and redo from any path do nothing while it runs.
                                          const auto recorded = t.records();
                                          t.app->undo();
                                          t.app->redo();
                                          EXPECT_EQ(t.records(), recorded);
                                          EXPECT_TRUE(t.app->is_recording());
                                      });
                                  }}),
    [](const auto& info) { return std::string(info.param.name); });

// A failed save keeps the macro dirty and the status line says so. A failed "Salvar como…" still
// names the chosen file, in the header too, and Ctrl+S goes on targeting it; as the macro was
// never written there, no undo makes it look saved (a close would then ask). A failed Ctrl+S
// keeps the saved point of the file it had, which an undo goes back to.
class FailedSave : public DocumentKeys, public ::testing::WithParamInterface<bool> {};

TEST_P(FailedSave, LeavesTheFileDirtyAndHistoryAsTheyWere) {
    const bool save_as = GetParam();
    standard();
    const auto own = h.file("antes.json");
    const auto bad = h.file("sem-pasta/x.json");
    vo::write_macro_file(own, app->events.copy_all());
    app->document().saved_to(save_as ? own : bad, app->document().history().revision());
    press(Qt::Key_Delete);
    const auto revision = app->document().history().revision();
    const auto header_before = header();
    ASSERT_EQ(header_before.first,
              save_as ? QStringLiteral("antes.json •") : QStringLiteral("x.json •"));
    if (save_as) {
        h.prompts->save_answers.push_back(qpath(bad));
        press(Qt::CTRL | Qt::SHIFT | Qt::Key_S);
    } else {
        press(Qt::CTRL | Qt::Key_S);
    }
    ASSERT_TRUE(h.wait_files());
    const auto errors = h.prompts->calls_of(Kind::Error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].title, QStringLiteral("Erro ao salvar"));
    EXPECT_EQ(app->current_file(), bad);
    EXPECT_EQ(header().first, QStringLiteral("x.json •"));
    EXPECT_EQ(status_text(*app), QStringLiteral("Erro ao salvar: x.json"));
    EXPECT_EQ(status_color(*app), vo::ui::DANGER);
    EXPECT_TRUE(app->dirty());
    EXPECT_EQ(app->document().history().revision(), revision);
    EXPECT_TRUE(app->document().can_undo());
    EXPECT_FALSE(app->document().can_redo());

    focus_list();
    press(Qt::CTRL | Qt::Key_Z);
    EXPECT_EQ(xs(), (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(app->dirty(), save_as);
    EXPECT_EQ(header().first, save_as ? QStringLiteral("x.json •") : QStringLiteral("x.json"));
    if (!save_as) return;

    // Ctrl+S writes where "Salvar como…" pointed, once that can be written.
    std::filesystem::create_directory(bad.parent_path());
    press(Qt::CTRL | Qt::Key_S);
    ASSERT_TRUE(h.wait_files());
    EXPECT_EQ(h.prompts->calls_of(Kind::Error).size(), 1u);
    EXPECT_EQ(json_of(vo::read_macro_file(bad)), records());
    EXPECT_FALSE(app->dirty());
    EXPECT_EQ(status_text(*app), QStringLiteral("Salvo: x.json"));
}

// A save that worked, then one that failed: the status line tells of the failure.
TEST_F(DocumentKeys, AFailedSaveAfterAGoodOneReplacesSalvo) {
    standard();
    const auto folder = h.file("pasta");
    std::filesystem::create_directory(folder);
    app->document().saved_to(folder / "m.json", app->document().history().revision());
    press(Qt::Key_Delete);
    press(Qt::CTRL | Qt::Key_S);
    ASSERT_TRUE(h.wait_files());
    ASSERT_EQ(status_text(*app), QStringLiteral("Salvo: m.json"));
    std::filesystem::remove_all(folder);
    view->select_rows({0});
    press(Qt::Key_Delete);
    press(Qt::CTRL | Qt::Key_S);
    ASSERT_TRUE(h.wait_files());
    EXPECT_EQ(h.prompts->calls_of(Kind::Error).size(), 1u);
    EXPECT_EQ(status_text(*app), QStringLiteral("Erro ao salvar: m.json"));
    EXPECT_EQ(status_color(*app), vo::ui::DANGER);
    EXPECT_TRUE(app->dirty());
}

INSTANTIATE_TEST_SUITE_P(Ways, FailedSave, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "save_as" : "save"; });

// An undo or a redo does not leave a message about the step it took back standing.
struct StatusCase {
    const char* name;
    void (*step)(DocumentKeys&);
    const char* said;
};

class StatusAfterUndo : public DocumentKeys, public ::testing::WithParamInterface<StatusCase> {};

TEST_P(StatusAfterUndo, NoLongerTellsOfTheStepUndone) {
    standard();
    GetParam().step(*this);
    ASSERT_EQ(status_text(*app), QString::fromUtf8(GetParam().said));
    const auto done = records();
    focus_list();
    press(Qt::CTRL | Qt::Key_Z);
    EXPECT_EQ(xs(), (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(status_text(*app), QStringLiteral("Alteração desfeita."));
    EXPECT_EQ(status_color(*app), vo::ui::TXT_MUTED);
    press(Qt::CTRL | Qt::Key_Y);
    EXPECT_EQ(records(), done);
    EXPECT_EQ(status_text(*app), QStringLiteral("Alteração refeita."));
    EXPECT_EQ(status_color(*app), vo::ui::TXT_MUTED);
}

INSTANTIATE_TEST_SUITE_P(
    Steps, StatusAfterUndo,
    ::testing::Values(StatusCase{"clear",
                                 [](DocumentKeys& t) {
                                     t.h.prompts->yes_no_answers.push_back(true);
                                     t.app->content_area()->btn_clear->click();
                                 },
                                 "Timeline limpa."},
                      StatusCase{"recording", [](DocumentKeys& t) { record_two_clicks(t); },
                                 "Gravação concluída — 2 eventos."},
                      StatusCase{"open",
                                 [](DocumentKeys& t) {
                                     t.write_file("outro.json", 2);
                                     t.h.prompts->open_answers.push_back(
                                         qpath(t.h.file("outro.json")));
                                     t.press(Qt::CTRL | Qt::Key_O);
                                     ASSERT_TRUE(t.h.wait_files());
                                 },
                                 "Carregado: outro.json  (2 eventos)"},
                      StatusCase{"new",
                                 [](DocumentKeys& t) {
                                     t.press(Qt::CTRL | Qt::Key_N);
                                     ASSERT_EQ(t.app->events.size(), 0u);
                                 },
                                 "Novo macro criado."}),
    [](const auto& info) { return std::string(info.param.name); });

// --- Steps past the history's budget ----------------------------------------------------------

// The records of a list far bigger than the history's budget, every row deleted at once: the
// step holds the very records the list had, so it stays undoable and nothing is asked.
TEST_F(DocumentKeys, DeletingEveryRowOfAListBiggerThanTheHistoryCanBeUndone) {
    const std::size_t n = 20000;  // some 1.4 MB of records
    app->document().set_history_budget(256 * 1024);
    app->events.adopt(moves(n));
    app->_refresh_list();
    focus_list();
    press(Qt::CTRL | Qt::Key_A);
    press(Qt::Key_Delete);
    ASSERT_EQ(app->events.size(), 0u);
    EXPECT_TRUE(h.prompts->calls_of(Kind::YesNo).empty());
    EXPECT_TRUE(app->document().can_undo());
    press(Qt::CTRL | Qt::Key_Z);
    EXPECT_EQ(records(), json_of(moves(n)));
    EXPECT_FALSE(app->dirty());
}

// Half of such a list: the deleted records need a list of their own bigger than the whole
// budget. The user is told before that the delete cannot be undone; No keeps every row.
TEST_F(DocumentKeys, ADeleteThatCannotBeKeptForUndoAsksFirst) {
    const std::size_t n = 20000;
    app->document().set_history_budget(256 * 1024);
    app->events.adopt(moves(n));
    app->_refresh_list();
    app->content_area()->model()->finish_growing();
    vo::RowRanges half;
    half.add(0, n / 2);
    focus_list();
    for (const bool yes : {false, true}) {
        view->select_rows(half);
        h.prompts->yes_no_answers.push_back(yes);
        press(Qt::Key_Delete);
        const auto asked = h.prompts->calls_of(Kind::YesNo);
        ASSERT_EQ(asked.size(), yes ? 2u : 1u);
        EXPECT_EQ(asked.back().title, QStringLiteral("Excluir selecionados"));
        EXPECT_EQ(asked.back().text,
                  QStringLiteral("A exclusão de 10000 eventos não poderá ser desfeita: não cabe no "
                                 "histórico. Excluir mesmo assim?"));
        EXPECT_EQ(app->events.size(), yes ? n / 2 : n);
        EXPECT_EQ(app->dirty(), yes);
    }
    EXPECT_FALSE(app->document().can_undo());
    EXPECT_EQ(app->events.at(0)->x(), int(n / 2));
}

// --- The list's menu ---------------------------------------------------------------------------

struct MenuState {
    const char* name;
    void (*arrange)(DocumentKeys&);
    // Enabled: add, edit, duplicate, up, down, delete, select all, undo, redo, clear.
    std::vector<bool> enabled;
};

void PrintTo(const MenuState& s, std::ostream* os) {
    *os << s.name;
}

class MenuStates : public DocumentKeys, public ::testing::WithParamInterface<MenuState> {};

TEST_P(MenuStates, EntriesShowTheirKeysAndApplyAsTheyDoNow) {
    fill(5);
    focus_list();
    GetParam().arrange(*this);
    QMenu* menu = open_menu();
    ASSERT_TRUE(menu);

    struct Entry {
        QString text;
        QKeySequence key;
    };
    const std::vector<Entry> expected = {
        {QStringLiteral("Adicionar evento"), QKeySequence(Qt::Key_Insert)},
        {QStringLiteral("Editar evento"), QKeySequence(Qt::Key_Enter)},
        {QStringLiteral("Duplicar evento"), QKeySequence(Qt::CTRL | Qt::Key_D)},
        {QStringLiteral("Mover para cima"), QKeySequence(Qt::ALT | Qt::Key_Up)},
        {QStringLiteral("Mover para baixo"), QKeySequence(Qt::ALT | Qt::Key_Down)},
        {QStringLiteral("Excluir selecionados"), QKeySequence(Qt::Key_Delete)},
        {QStringLiteral("Selecionar tudo"), QKeySequence(Qt::CTRL | Qt::Key_A)},
        {QStringLiteral("Desfazer"), QKeySequence(Qt::CTRL | Qt::Key_Z)},
        {QStringLiteral("Refazer"), QKeySequence(Qt::CTRL | Qt::Key_Y)},
        {QStringLiteral("Limpar timeline"), QKeySequence()},
    };
    std::vector<QAction*> entries;
    for (QAction* a : menu->actions())
        if (!a->isSeparator()) entries.push_back(a);
    ASSERT_EQ(entries.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(expected[i].text.toStdString());
        EXPECT_EQ(entries[i]->text(), expected[i].text);
        EXPECT_EQ(entries[i]->shortcut(), expected[i].key);  // what the menu shows beside it
        EXPECT_EQ(entries[i]->isEnabled(), GetParam().enabled[i]);
    }
    EXPECT_TRUE(entry(menu, QStringLiteral("Refazer"))
                    ->shortcuts()
                    .contains(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)));
    menu->close();
    ASSERT_TRUE(h.wait_files());
    if (app->is_recording()) app->_stop_recording();
}

INSTANTIATE_TEST_SUITE_P(
    States, MenuStates,
    ::testing::Values(
        MenuState{"nothing_selected_no_history",
                  nothing,
                  {true, false, false, false, false, false, true, false, false, true}},
        MenuState{"a_row_selected_after_an_edit",
                  [](DocumentKeys& t) {
                      t.view->select_rows({1});
                      t.press(Qt::Key_Delete);
                      t.view->select_rows({0});
                  },
                  {true, true, true, true, true, true, true, true, false, true}},
        MenuState{"after_an_undo",
                  [](DocumentKeys& t) {
                      t.view->select_rows({1});
                      t.press(Qt::Key_Delete);
                      t.press(Qt::CTRL | Qt::Key_Z);
                  },
                  {true, true, true, true, true, true, true, false, true, true}},
        // Selecting changes nothing in the document: it stays offered.
        MenuState{"while_a_file_is_written",
                  [](DocumentKeys& t) {
                      t.view->select_rows({1});
                      t.press(Qt::Key_Delete);
                      t.view->select_rows({0});
                      t.app->document().name_file(t.h.file("m.json"));
                      t.app->save_macro();
                      ASSERT_TRUE(t.app->file_busy());  // until the event loop hands it over
                  },
                  {false, false, false, false, false, false, true, false, false, false}},
        MenuState{"while_recording",
                  [](DocumentKeys& t) {
                      t.app->_start_recording();
                      ASSERT_TRUE(t.h.recording_mouse()->emit_click(1, 1, "left", true,
                                                                    vo::testing::Clock::now()));
                      t.app->_refresh_list();
                      t.view->select_rows({0});
                  },
                  {false, false, false, false, false, false, true, false, false, false}}),
    [](const auto& info) { return std::string(info.param.name); });

// The menu greys out what does not apply at the time; once it has gone the keys work again.
TEST_F(DocumentKeys, AfterTheMenuHasGoneEveryKeyWorksAgain) {
    fill(3);
    focus_list();
    QPointer<QMenu> menu = open_menu();
    ASSERT_TRUE(menu);
    ASSERT_FALSE(entry(menu, QStringLiteral("Duplicar evento"))->isEnabled());
    QTest::keyClick(menu, Qt::Key_Escape);
    // Under Wine the menu goes a moment later (and is deleted once closed).
    ASSERT_TRUE(QTest::qWaitFor([&menu] { return !menu || !menu->isVisible(); }, 5000));

    view->select_rows({1});
    focus_list();
    press(Qt::CTRL | Qt::Key_D);
    EXPECT_EQ(xs(), (std::vector<int>{0, 1, 1, 2}));
    press(Qt::CTRL | Qt::Key_Z);
    EXPECT_EQ(xs(), (std::vector<int>{0, 1, 2}));
}

// --- Dropped files -----------------------------------------------------------------------------

TEST_F(DocumentKeys, ADroppedMacroFileOpensAsAbrirOpensIt) {
    write_file("solto.json", 3);
    drop(urls({QUrl::fromLocalFile(qpath(h.file("solto.json")))}));
    EXPECT_EQ(status_text(*app), QStringLiteral("Carregado: solto.json  (3 eventos)"));
    EXPECT_EQ(status_color(*app), vo::ui::ACCENT);
    EXPECT_EQ(header(),
              std::make_pair(QStringLiteral("solto.json"), QStringLiteral("3 eventos • 0.00 s")));
    EXPECT_EQ(records(), json_of(moves(3)));
    EXPECT_EQ(app->content_area()->model()->rowCount(), 3);
    EXPECT_EQ(app->current_file(), h.file("solto.json"));
    EXPECT_FALSE(app->dirty());
    EXPECT_TRUE(h.prompts->calls.empty());
}

// With unsaved changes the discard question comes first; No keeps everything.
TEST_F(DocumentKeys, ADropOnUnsavedChangesAsksFirst) {
    write_file("solto.json", 3);
    standard();
    press(Qt::Key_Delete);
    for (const bool discard : {false, true}) {
        SCOPED_TRACE(discard ? "yes" : "no");
        h.prompts->yes_no_answers.push_back(discard);
        drop(urls({QUrl::fromLocalFile(qpath(h.file("solto.json")))}));
        const auto asked = h.prompts->calls_of(Kind::YesNo);
        ASSERT_FALSE(asked.empty());
        EXPECT_EQ(asked.back().title, QStringLiteral("Abrir"));
        EXPECT_EQ(asked.back().text, QStringLiteral("Descartar alterações não salvas?"));
        EXPECT_EQ(xs(), discard ? (std::vector<int>{0, 1, 2}) : (std::vector<int>{0, 2, 4}));
        EXPECT_EQ(app->dirty(), !discard);
    }
    EXPECT_EQ(h.prompts->calls_of(Kind::YesNo).size(), 2u);
}

TEST_F(DocumentKeys, ABrokenDroppedFileGivesTheOpenErrorBoxAndChangesNothing) {
    standard();
    write_text(h.file("ruim.json"), "{ not json");
    drop(urls({QUrl::fromLocalFile(qpath(h.file("ruim.json")))}));
    const auto errors = h.prompts->calls_of(Kind::Error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].title, QStringLiteral("Erro ao abrir"));
    EXPECT_FALSE(errors[0].text.isEmpty());
    EXPECT_EQ(xs(), (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_FALSE(app->current_file());
}

struct Refused {
    const char* name;
    QMimeData* (*data)(DocumentKeys&);
    const char* status;
};

void PrintTo(const Refused& r, std::ostream* os) {
    *os << r.name;
}

class RefusedDrop : public DocumentKeys, public ::testing::WithParamInterface<Refused> {};

TEST_P(RefusedDrop, IsIgnoredWithAStatusMessage) {
    write_file("a.json", 2);
    write_file("b.json", 2);
    standard();
    press(Qt::Key_Delete);
    const auto before = records();
    drop(GetParam().data(*this));
    EXPECT_EQ(status_text(*app), QString::fromUtf8(GetParam().status));
    EXPECT_EQ(status_color(*app), vo::ui::WARN);
    EXPECT_EQ(records(), before);
    EXPECT_TRUE(app->dirty());
    EXPECT_FALSE(app->current_file());
    EXPECT_TRUE(h.prompts->calls.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Drops, RefusedDrop,
    ::testing::Values(
        Refused{"several_files",
                [](DocumentKeys& t) {
                    return DocumentKeys::urls({QUrl::fromLocalFile(qpath(t.h.file("a.json"))),
                                               QUrl::fromLocalFile(qpath(t.h.file("b.json")))});
                },
                "Solte um único arquivo de macro (.json) para abri-lo."},
        Refused{"folder",
                [](DocumentKeys& t) {
                    return DocumentKeys::urls({QUrl::fromLocalFile(qpath(t.h.home()))});
                },
                "Uma pasta não é um macro: solte um arquivo .json."},
        Refused{"web_address",
                [](DocumentKeys&) {
                    return DocumentKeys::urls({QUrl(QStringLiteral("http://example.com/m.json"))});
                },
                "Só arquivos deste computador podem ser abertos."}),
    [](const auto& info) { return std::string(info.param.name); });

// --- Files off the UI thread -------------------------------------------------------------------

// An open of any size: while it runs the window goes on handling events and refuses whatever
// would change the document; the result reads the same whatever the size.
class OpenOfAnySize : public DocumentKeys, public ::testing::WithParamInterface<std::size_t> {};

TEST_P(OpenOfAnySize, KeepsTheWindowAliveRefusesEditsAndEndsTheSame) {
    const std::size_t n = GetParam();
    write_rich_file("grande.json", n);
    standard();
    press(Qt::Key_Delete);
    view->select_rows({0});
    const auto before = records();
    h.prompts->yes_no_answers.push_back(true);
    h.prompts->open_answers.push_back(qpath(h.file("grande.json")));

    int ticks = 0;
    QTimer ticker;
    ticker.setInterval(10);
    QObject::connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
    ticker.start();
    QElapsedTimer clock;
    clock.start();
    press(Qt::CTRL | Qt::Key_O);
    // The key has returned with the file still being read.
    ASSERT_TRUE(app->file_busy());

    // Nothing is handed over until the event loop runs, so these meet the job whatever its size.
    focus_list();
    for (const QKeyCombination key : {QKeyCombination(Qt::Key_Delete), Qt::CTRL | Qt::Key_Z,
                                      Qt::CTRL | Qt::Key_D, Qt::ALT | Qt::Key_Down})
        press(key);
    app->_append_event(MacroEvent::move(0.1, 9, 9));
    h.prompts->yes_no_answers.push_back(true);  // would be asked before a recording
    ASSERT_TRUE(
        h.hotkeys()->emit_key_press(Key::special(SpecialKey::F8), vo::testing::Clock::now()));
    app->process_queue();
    EXPECT_FALSE(app->is_recording());
    EXPECT_EQ(records(), before);
    // Only the window's own posts, not the job's hand-over.
    QCoreApplication::sendPostedEvents(app, QEvent::MetaCall);
    ASSERT_TRUE(app->file_busy());
    EXPECT_EQ(app->lbl_status->text(), kWait);

    // What the progress label said while the bar was up, and how steadily the UI thread ran.
    const int ticks_at_start = ticks;
    QStringList shown;
    qint64 busy_for = 0, longest_gap = 0, sampled = clock.elapsed();
    while (app->file_busy() && clock.elapsed() < 60000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        const qint64 now = clock.elapsed();
        longest_gap = std::max(longest_gap, now - sampled);
        sampled = now;
        if (app->file_busy()) busy_for = now;
        if (app->statusbar()->progress->isVisible()) {
            const QString text = app->statusbar()->lbl_progress->text();
            if (shown.isEmpty() || shown.back() != text) shown << text;
        }
    }
    ASSERT_FALSE(app->file_busy());
    // The window went on handling events: no stall ten times the longest one allowed.
    EXPECT_LE(longest_gap, 500);
    const QRegularExpression percent(QStringLiteral("^Abrindo grande\\.json… (\\d{1,3})%$"));
    int previous = 0;
    for (const QString& text : shown) {
        const auto match = percent.match(text);
        ASSERT_TRUE(match.hasMatch()) << text.toStdString();
        EXPECT_GE(match.captured(1).toInt(), previous) << text.toStdString();
        previous = match.captured(1).toInt();
    }
    if (n <= 100) {
        EXPECT_TRUE(shown.isEmpty());
    } else if (busy_for >= 600 && longest_gap <= 100) {
        // The window ran its timers at least every 100 ms for three times the 200 ms after which
        // the bar is due: it must have shown.
        EXPECT_FALSE(shown.isEmpty());
        EXPECT_GT(ticks - ticks_at_start, 0);
    } else {
        std::cout << "the open was over in " << busy_for << " ms (longest pause " << longest_gap
                  << " ms): its progress bar was not checked\n";
    }

    QCoreApplication::processEvents();
    EXPECT_FALSE(app->statusbar()->progress->isVisible());
    EXPECT_FALSE(app->statusbar()->lbl_progress->isVisible());
    EXPECT_EQ(status_text(*app), QStringLiteral("Carregado: grande.json  (%1 eventos)").arg(n));
    const double last_time = 0.5 * static_cast<double>((n - 1) / 1000);
    EXPECT_EQ(header(),
              std::make_pair(QStringLiteral("grande.json"),
                             QStringLiteral("%1 eventos • %2 s").arg(n).arg(last_time, 0, 'f', 2)));
    EXPECT_EQ(app->content_area()->model()->rowCount(), static_cast<int>(n));
    EXPECT_EQ(app->events.size(), n);
    EXPECT_EQ(app->events.at(n - 1)->to_json().dump(), rich_record(n - 1));
    EXPECT_FALSE(app->dirty());
    EXPECT_FALSE(app->is_recording());
    EXPECT_TRUE(h.prompts->calls_of(Kind::Error).empty());
}

INSTANTIATE_TEST_SUITE_P(Sizes, OpenOfAnySize, ::testing::Values(3, 300000),
                         [](const auto& info) { return std::to_string(info.param) + "_events"; });

// Closing while a save runs: the window stays until the file is whole, then closes without the
// exit question (the save made the document clean).
TEST_F(DocumentKeys, ClosingWhileASaveRunsWaitsForItThenCloses) {
    const std::size_t n = 300000;
    app->events.adopt(moves(n));
    app->document().mark_modified();
    const auto path = h.file("fechar.json");
    app->document().name_file(path);
    focus_list();
    press(Qt::CTRL | Qt::Key_S);
    ASSERT_TRUE(app->file_busy());

    const auto settings = app->settings_file();
    ASSERT_FALSE(std::filesystem::exists(settings));

    app->close();
    // Deferred deletions only: the job cannot be handed over meanwhile.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_FALSE(h.app.isNull());
    EXPECT_TRUE(app->isVisible());
    EXPECT_TRUE(app->file_busy());

    EXPECT_TRUE(QTest::qWaitFor([&] { return h.app_destroyed(); }, 20000));
    EXPECT_TRUE(h.prompts->calls_of(Kind::YesNoCancel).empty());
    EXPECT_TRUE(h.prompts->calls_of(Kind::Error).empty());
    const vo::EventList saved = vo::read_macro_file(path);
    ASSERT_EQ(saved.size(), n);
    EXPECT_EQ(saved.front().to_json(), moves(1).front().to_json());
    EXPECT_EQ(saved.back().to_json(), moves(n).back().to_json());
    EXPECT_TRUE(std::filesystem::exists(settings));  // the close sequence ran to its end
}

}  // namespace
