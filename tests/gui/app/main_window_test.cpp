#include <gtest/gtest.h>

#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include "app_harness.h"
#include "model/app_info.h"
#include "ui/app_links.h"
#include "ui/palette.h"
#include "ui/segmented_selector.h"
#include "ui/sidebar.h"

namespace {

using namespace std::chrono_literals;
using vo::MacroApp;
using vo::test::AppHarness;
using vo::test::ScriptedPrompts;
using Kind = ScriptedPrompts::Kind;
using Answer = vo::ui::Prompts::Answer;

MacroApp& ready(AppHarness& h) {
    MacroApp* app = h.start();
    EXPECT_TRUE(h.wait_ready());
    return *app;
}

TEST(MainWindow, ConstructionSetsTitleSizeAndStartsInvisible) {
    AppHarness h;
    MacroApp* app = h.start({std::chrono::milliseconds(5000), 0ms, 0ms});
    const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
    EXPECT_EQ(app->windowTitle(), QStringLiteral("Vantorix Ostrelo Pro  v3.0"));
    EXPECT_EQ(app->geometry(),
              QRect(screen.width() / 2 - 600, screen.height() / 2 - 310, 1200, 620));
    EXPECT_EQ(app->minimumSize(), QSize(1200, 620));
    EXPECT_DOUBLE_EQ(app->windowOpacity(), 0.0);
    ASSERT_TRUE(app->splash_frame);
    EXPECT_EQ(app->splash_frame->geometry(), app->rect());
    EXPECT_EQ(app->splash_progress->value(), 300);
    EXPECT_EQ(app->splash_progress->width(), 300);
    // The options and state start at their defaults.
    EXPECT_FALSE(app->opt_record_move.get());
    EXPECT_TRUE(app->opt_record_scroll.get());
    EXPECT_TRUE(app->opt_ignore_hotkeys.get());
    EXPECT_FALSE(app->opt_infinite_loop.get());
    EXPECT_EQ(app->opt_speed.text(), "1.0");
    EXPECT_EQ(app->opt_loop_delay.text(), "0.5");
    EXPECT_EQ(app->opt_loops.text(), "1");
    EXPECT_EQ(app->float_bar().float_size, "medium");
    EXPECT_FALSE(app->float_bar().float_pos);
    EXPECT_FALSE(app->dirty());
    EXPECT_FALSE(app->current_file());
    EXPECT_EQ(app->events.size(), 0u);
    // The harness then destroys it while the worker still sleeps: that must not wait the pause out.
}

TEST(MainWindow, StatusReadsInitialisingUntilReadyThenProntoInAccent) {
    AppHarness h;
    MacroApp* app = h.start({0ms, 300ms, 0ms});
    ASSERT_TRUE(QTest::qWaitFor([&] { return !app->lbl_status.isNull(); }, 5000));
    EXPECT_EQ(vo::test::status_text(*app), QStringLiteral("Inicializando..."));
    EXPECT_EQ(vo::test::status_color(*app), vo::ui::TXT_MUTED);
    EXPECT_TRUE(app->splash_frame);
    EXPECT_EQ(h.ready_calls, 0);

    ASSERT_TRUE(h.wait_ready());
    EXPECT_EQ(vo::test::status_text(*app), QStringLiteral("Pronto. Sistema totalmente carregado."));
    EXPECT_EQ(vo::test::status_color(*app), vo::ui::ACCENT);
    EXPECT_TRUE(app->splash_frame.isNull());
    EXPECT_EQ(h.ready_calls, 1);
}

TEST(MainWindow, LayoutPutsSidebarContentAndStatusBarInTheirCells) {
    AppHarness h;
    MacroApp& app = ready(h);
    auto* sidebar = app.findChild<QFrame*>(QStringLiteral("sidebar"));
    auto* content = app.findChild<QFrame*>(QStringLiteral("content"));
    auto* status = app.findChild<QFrame*>(QStringLiteral("statusbar"));
    ASSERT_TRUE(sidebar && content && status);
    EXPECT_EQ(sidebar->geometry(), QRect(0, 0, 220, app.height() - 28));
    EXPECT_EQ(content->geometry(), QRect(220, 0, app.width() - 220, app.height() - 28));
    EXPECT_EQ(status->geometry(), QRect(0, app.height() - 28, app.width(), 28));
    // The stretching cell takes a wider window; the sidebar keeps its width.
    app.resize(1500, 700);
    QCoreApplication::processEvents();
    EXPECT_EQ(sidebar->width(), 220);
    EXPECT_EQ(content->width(), 1500 - 220);
    EXPECT_EQ(status->height(), 28);

    EXPECT_EQ(app.lbl_hotkeys->text(), QStringLiteral("F8: Gravar   F9: Reproduzir   ESC: Parar"));
    auto* site = app.findChild<QLabel*>(QStringLiteral("lbl_site"));
    ASSERT_TRUE(site);
    EXPECT_EQ(site->text(), vo::ui::SITE_URL);
    // Right to left: the address at the edge, the hot-key hint before it.
    EXPECT_GT(site->x(), app.lbl_hotkeys->x());
    EXPECT_GT(app.lbl_hotkeys->x(), app.lbl_status->x());
}

TEST(MainWindow, PostedWorkRunsOnTheUiThreadFromAnyThread) {
    AppHarness h;
    MacroApp& app = ready(h);
    std::thread::id ran_on;
    std::thread poster([&] { app._ui([&] { ran_on = std::this_thread::get_id(); }); });
    poster.join();
    ASSERT_TRUE(QTest::qWaitFor([&] { return ran_on != std::thread::id(); }, 2000));
    EXPECT_EQ(ran_on, std::this_thread::get_id());
}

TEST(MainWindow, RestoreWithoutAPriorMinimiseUsesTheDefaultGeometry) {
    AppHarness h;
    MacroApp& app = ready(h);
    app.move(300, 200);
    app._do_restore();
    EXPECT_EQ(QRect(app.pos(), app.size()), QRect(50, 50, 1200, 620));
    EXPECT_FALSE(app._is_minimized);
    EXPECT_FALSE(app.windowState() & Qt::WindowMinimized);
    // The always-on-top moment ends 10 ms later.
    ASSERT_TRUE(app.windowHandle());
    EXPECT_TRUE(app.windowHandle()->flags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return !(app.windowHandle()->flags() & Qt::WindowStaysOnTopHint); }, 2000));
}

TEST(MainWindow, MinimiseTwiceThenRestoreReturnsTheFirstGeometry) {
    AppHarness h;
    MacroApp& app = ready(h);
    app.resize(1300, 700);
    app.move(100, 120);
    app._do_minimize();
    EXPECT_TRUE(app._is_minimized);
    EXPECT_EQ(app._restore_geom, QStringLiteral("1300x700+100+120"));
    app.resize(1250, 650);
    app.move(10, 10);
    app._do_minimize();
    EXPECT_EQ(app._restore_geom, QStringLiteral("1300x700+100+120"));
    app._do_restore();
    EXPECT_EQ(QRect(app.pos(), app.size()), QRect(100, 120, 1300, 700));
    EXPECT_FALSE(app._is_minimized);
}

// What the save dialog answers.
enum class SaveTo { Folder, MissingFolder, Cancelled };

struct CloseCase {
    const char* name;
    bool add_event;
    std::vector<Answer> answers;
    SaveTo save_to;
    bool expect_question;
    bool expect_closed;
    bool expect_saved_macro;
    bool expect_save_error;
};

class CloseSequence : public ::testing::TestWithParam<CloseCase> {};

TEST_P(CloseSequence, Branches) {
    const CloseCase& c = GetParam();
    AppHarness h;
    MacroApp& app = ready(h);
    if (c.add_event) {
        app.events.append(vo::MacroEvent::click(0.25, 10, 20, "left", true));
    }
    app.document().mark_modified();
    for (Answer a : c.answers) {
        h.prompts->yes_no_cancel_answers.push_back(a);
    }
    const auto target =
        c.save_to == SaveTo::MissingFolder ? h.file("missing/macro.json") : h.file("macro.json");
    if (c.save_to == SaveTo::Cancelled)
        h.prompts->save_answers.push_back(std::nullopt);
    else
        h.prompts->save_answers.push_back(QString::fromStdU16String(target.u16string()));

    const auto settings = app.settings_file();
    app.close();
    ASSERT_TRUE(h.wait_files());  // the window may be gone after it

    const auto questions = h.prompts->calls_of(Kind::YesNoCancel);
    ASSERT_EQ(questions.size(), c.expect_question ? 1u : 0u);
    if (c.expect_question) {
        EXPECT_EQ(questions[0].title, QStringLiteral("Sair"));
        EXPECT_EQ(questions[0].text, QStringLiteral("Salvar alterações antes de sair?"));
    }
    EXPECT_EQ(h.prompts->calls_of(Kind::Error).size(), c.expect_save_error ? 1u : 0u);
    if (c.expect_save_error) {
        EXPECT_EQ(h.prompts->calls_of(Kind::Error)[0].title, QStringLiteral("Erro ao salvar"));
    }
    EXPECT_EQ(std::filesystem::exists(h.file("macro.json")), c.expect_saved_macro);
    // The settings are written exactly when closing goes on.
    EXPECT_EQ(std::filesystem::exists(settings), c.expect_closed);
    EXPECT_EQ(h.app_destroyed(), c.expect_closed);
    EXPECT_EQ(h.master.isNull(), c.expect_closed);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CloseSequence,
    ::testing::Values(
        CloseCase{
            "cancel_keeps_open", true, {Answer::Cancel}, SaveTo::Folder, true, false, false, false},
        CloseCase{"empty_dirty_asks_nothing", false, {}, SaveTo::Folder, false, true, false, false},
        CloseCase{"no_discards", true, {Answer::No}, SaveTo::Folder, true, true, false, false},
        CloseCase{
            "yes_saves_then_closes", true, {Answer::Yes}, SaveTo::Folder, true, true, true, false},
        // The user asked to keep the macro: without a save the window stays.
        CloseCase{"yes_keeps_open_when_saving_fails",
                  true,
                  {Answer::Yes},
                  SaveTo::MissingFolder,
                  true,
                  false,
                  false,
                  true},
        CloseCase{"yes_keeps_open_when_the_save_dialog_is_cancelled",
                  true,
                  {Answer::Yes},
                  SaveTo::Cancelled,
                  true,
                  false,
                  false,
                  false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MainWindow, CancelledCloseStillStopsARecording) {
    AppHarness h;
    MacroApp& app = ready(h);
    app.events.append(vo::MacroEvent::move(0.1, 1, 2));
    app.document().mark_modified();
    h.prompts->yes_no_answers.push_back(true);  // discard the unsaved macro
    app._start_recording();
    ASSERT_TRUE(app.is_recording());
    app.events.append(vo::MacroEvent::move(0.1, 1, 2));  // something recorded, so close asks
    h.prompts->yes_no_cancel_answers.push_back(Answer::Cancel);
    app._on_close();
    EXPECT_FALSE(app.is_recording());
    EXPECT_FALSE(h.app_destroyed());
}

TEST(MainWindow, AnotherStartBringsTheWindowBackUnlessARecordingRuns) {
    AppHarness h;
    MacroApp& app = ready(h);
    app.showMinimized();
    app._come_forward();
    QTest::qWait(20);
    EXPECT_FALSE(app.isMinimized());
    EXPECT_EQ(app.lbl_status->text(), QStringLiteral("Pronto. Sistema totalmente carregado."));

    app._start_recording();
    ASSERT_TRUE(app._is_minimized);
    app._come_forward();
    QTest::qWait(20);
    EXPECT_TRUE(app.isMinimized());
    EXPECT_TRUE(app.is_recording());
    ASSERT_NE(app.floating(), nullptr);
    EXPECT_TRUE(app.floating()->isVisible());
    EXPECT_EQ(app.lbl_status->text(), QStringLiteral("O programa já está aberto."));
    app._stop_recording();
}

TEST(MainWindow, ClosingBeforeInitialisationEndsDoesNotHang) {
    for (auto pauses :
         {std::array{0ms, 0ms, 0ms}, std::array{2000ms, 0ms, 0ms}, std::array{0ms, 2000ms, 0ms}}) {
        AppHarness h;
        h.start(pauses);
        QTest::qWait(5);
        h.app->close();
        EXPECT_TRUE(h.app_destroyed());
    }
}

TEST(MainWindow, AboutBoxHasItsTitleAndListsTheKeys) {
    AppHarness h;
    MacroApp& app = ready(h);
    app._show_about();
    const auto infos = h.prompts->calls_of(Kind::Info);
    ASSERT_EQ(infos.size(), 1u);
    EXPECT_EQ(infos[0].title, QStringLiteral("Sobre Vantorix Ostrelo Pro"));
    EXPECT_EQ(
        infos[0].text,
        QStringLiteral(
            "Vantorix Ostrelo Pro  v3.0\n\nGravador e reprodutor de macros premium.\n"
            "Teclas: F8 gravar • F9 reproduzir • ESC parar.\n"
            "Na janela: Ctrl+N novo • Ctrl+O abrir • Ctrl+S salvar • Ctrl+Shift+S salvar como • "
            "Ctrl+Z desfazer • Ctrl+Y ou Ctrl+Shift+Z refazer • Ins adicionar • Enter editar • "
            "Del excluir • Ctrl+D duplicar • Alt+↑/↓ mover • Ctrl+A selecionar tudo."));
}

}  // namespace

// The sidebar at the window's default and minimum height, and taller: buttons keep their
// 6 px gaps, the brand, the size selector and the version are whole; only the room around the
// separators gives way when the window is short.
class SidebarFits : public ::testing::TestWithParam<int> {};

TEST_P(SidebarFits, KeepsItsButtonGapsAndShowsEverything) {
    AppHarness h;
    MacroApp& app = ready(h);
    app.resize(1200, GetParam());
    QCoreApplication::processEvents();
    vo::ui::Sidebar* side = app.sidebar();
    ASSERT_TRUE(side);
    ASSERT_EQ(side->height(), GetParam() - 28);

    const std::vector<std::vector<QWidget*>> groups = {
        {side->btn_record, side->btn_play, side->btn_stop},
        {side->btn_new, side->btn_open, side->btn_save, side->btn_save_as}};
    for (const auto& group : groups)
        for (std::size_t i = 1; i < group.size(); ++i) {
            EXPECT_EQ(group[i]->y() - group[i - 1]->geometry().bottom() - 1, 6) << i;
            EXPECT_EQ(group[i]->height(), 38);
        }

    for (QWidget* w : side->findChildren<QWidget*>()) {
        if (!w->isVisible() || w->parentWidget() != side) continue;
        SCOPED_TRACE(w->metaObject()->className() + std::string(" ") +
                     w->objectName().toStdString());
        EXPECT_GE(w->height(), w->minimumSizeHint().height()) << "squeezed";
        EXPECT_TRUE(side->rect().contains(w->geometry())) << "cut off";
    }
    EXPECT_EQ(side->_float_size_seg->height(), side->_float_size_seg->sizeHint().height());
    // Going down the sidebar: each part below the one before.
    EXPECT_GT(side->_float_size_seg->y(), side->btn_save_as->geometry().bottom());
    EXPECT_GT(side->btn_about->y(), side->_float_size_seg->geometry().bottom());
    EXPECT_GT(side->lbl_version->y(), side->btn_about->geometry().bottom());

    if (GetParam() >= 900) {
        // Room to spare: the separators get their full padding (3 + 14 + 1 + 14 + 3).
        EXPECT_EQ(side->btn_new->y() - side->btn_stop->geometry().bottom() - 1, 35);
    }
}

INSTANTIATE_TEST_SUITE_P(Heights, SidebarFits, ::testing::Values(620, 700, 900),
                         [](const auto& info) { return std::to_string(info.param) + "px"; });
