// The main window and the editor driven from the keyboard alone: real key events sent to the
// widget that has the focus, as a user without a mouse sends them.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDesktopServices>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QUrl>
#include <string>
#include <vector>

#include "app_harness.h"
#include "ui/app_links.h"
#include "ui/content_area.h"
#include "ui/event_dialog.h"
#include "ui/segmented_selector.h"
#include "ui/sidebar.h"
#include "ui/timeline_model.h"
#include "ui/timeline_view.h"

namespace {

using vo::MacroApp;
using vo::MacroEvent;
using vo::test::AppHarness;
using vo::ui::EventDialog;
using vo::ui::TimelineView;
using Kind = vo::test::ScriptedPrompts::Kind;

// The name a screen reader says for the control, in UTF-8.
std::string name_of(QWidget* w) {
    QAccessibleInterface* face = w ? QAccessible::queryAccessibleInterface(w) : nullptr;
    return face ? face->text(QAccessible::Name).toStdString() : std::string();
}

// Which control it is: the name the program gives it. A drop-down's spoken name on Linux is its
// value (its label comes as a relation), so the name given is the one to tell it by.
std::string stop_of(QWidget* w) {
    return w && !w->accessibleName().isEmpty() ? w->accessibleName().toStdString() : name_of(w);
}

// Stands in for the desktop's browser.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    void open(const QUrl& url) { opened << url; }
};

class Keyboard : public ::testing::Test {
public:
    void SetUp() override {
        app = h.start();
        ASSERT_TRUE(h.wait_ready());
        view = app->content_area()->view();
        activate();
    }

    // The window active, as after the user brought it to the front.
    void activate() {
        app->showNormal();
        app->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(app));
    }
    // Records x = 0..n-1, saved.
    void fill(int n) {
        vo::EventList list;
        for (int i = 0; i < n; ++i) list.push_back(MacroEvent::move(0.25 * i, i, 0));
        app->events.adopt(std::move(list));
        app->_refresh_list();
    }
    // A key as the keyboard sends it: to the widget with the focus.
    static void press(QKeyCombination key) {
        QWidget* target = QApplication::focusWidget();
        ASSERT_TRUE(target) << "no control has the focus";
        QTest::keyClick(target, key.key(), key.keyboardModifiers());
    }
    static void tab() { press(Qt::Key_Tab); }
    static void back_tab() { press(Qt::SHIFT | Qt::Key_Backtab); }
    static std::string focused_name() { return stop_of(QApplication::focusWidget()); }

    // Every control of `window` the Tab key may stop at.
    static QList<QWidget*> tab_stops_of(QWidget* window) {
        QList<QWidget*> out;
        for (QWidget* w : window->findChildren<QWidget*>())
            if (w->isVisibleTo(window) && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus))
                out << w;
        return out;
    }

    // From the focused control, Tab goes through `chain` (its first entry being where the walk
    // starts) and back to the start; Shift+Tab goes the other way round. Every control the Tab
    // key can stop at is on the way.
    void walk(const std::vector<std::string>& chain) {
        QWidget* start = QApplication::focusWidget();
        ASSERT_TRUE(start) << "no control has the focus";
        QWidget* window = start->window();
        ASSERT_EQ(focused_name(), chain.front());
        QList<QWidget*> seen{start};
        for (std::size_t i = 1; i <= chain.size(); ++i) {
            tab();
            const std::string& want = chain[i % chain.size()];
            ASSERT_EQ(focused_name(), want) << "Tab number " << i;
            ASSERT_NE(name_of(QApplication::focusWidget()), "") << "Tab number " << i;
            seen << QApplication::focusWidget();
        }
        EXPECT_EQ(QApplication::focusWidget(), start) << "Tab came back to where it started";
        for (QWidget* w : tab_stops_of(window))
            EXPECT_TRUE(seen.contains(w))
                << "never reached by Tab: " << w->metaObject()->className() << " \"" << stop_of(w)
                << "\"";
        for (std::size_t i = 1; i <= chain.size(); ++i) {
            back_tab();
            ASSERT_EQ(focused_name(), chain[(chain.size() - i) % chain.size()])
                << "Shift+Tab number " << i;
        }
        EXPECT_EQ(QApplication::focusWidget(), start) << "Shift+Tab came back to the start";
    }

    EventDialog* dialog() { return app->findChild<EventDialog*>(); }
    QMenu* open_menu() const {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        return menu && menu->objectName() == QStringLiteral("timeline_menu") ? menu : nullptr;
    }
    // Where row `row` is drawn, on the screen.
    QRect row_on_screen(int row) const {
        const QRect r = view->visualRect(view->model()->index(row, 0));
        return QRect(view->viewport()->mapToGlobal(QPoint(0, r.top())),
                     QSize(view->viewport()->width(), r.height()));
    }
    bool row_in_view(int row) const {
        const QRect r = view->visualRect(view->model()->index(row, 0));
        return view->viewport()->rect().contains(r);
    }

    AppHarness h;
    MacroApp* app = nullptr;
    TimelineView* view = nullptr;
};

// --- The Tab chain of each window ----------------------------------------------------------

const std::vector<std::string> kSidebarAndContent = {
    "●  Gravar (F8)",
    "▶  Reproduzir (F9)",
    "■  Parar (ESC)",
    "📄  Novo",
    "📂  Abrir…",
    "💾  Salvar",
    "💾  Salvar como…",
    "Médio",
    "ℹ  Sobre",
    "💬 Suporte WhatsApp",
    "Adicionar evento",
    "Editar evento",
    "Duplicar evento",
    "Mover para cima",
    "Mover para baixo",
    "Excluir selecionados",
    "Limpar timeline",
    "Linha do tempo",
    "Repetições",
    "Loop infinito",
    "Velocidade",
    "Pausa entre loops (s)",
    "Esperar a tela",
    "Esperar no máximo (s)",
    "Seguir a janela",
    "Pausar se eu mexer",
    "Capturar movimentos do mouse",
    "Capturar rolagem (scroll)",
    "Ignorar teclas de atalho",
};

struct Chain {
    const char* name;
    // Puts the window in the state the walk needs; the focus then sits on the chain's start.
    void (*arrange)(Keyboard&);
    std::vector<std::string> chain;
};

void PrintTo(const Chain& c, std::ostream* os) {
    *os << c.name;
}

void focus_record_button(Keyboard& t) {
    t.app->sidebar()->btn_record->setFocus(Qt::TabFocusReason);
}

void open_editor(Keyboard& t, const char* type) {
    t.fill(3);
    t.view->select_row(1);
    t.app->content_area()->btn_add->click();
    EventDialog* d = t.dialog();
    ASSERT_TRUE(d);
    // As the window system activates it.
    QApplication::setActiveWindow(d);
    ASSERT_TRUE(QTest::qWaitForWindowActive(d));
    auto* types = d->findChild<QComboBox*>(QStringLiteral("var_type"));
    types->setCurrentText(QString::fromLatin1(type));
    // Where the editor puts the focus when it opens.
    ASSERT_EQ(QApplication::focusWidget(), d->findChild<QWidget*>(QStringLiteral("var_time")));
}

class KeyboardChain : public Keyboard, public ::testing::WithParamInterface<Chain> {};

TEST_P(KeyboardChain, TabAndShiftTabGoRoundEveryNamedControl) {
    GetParam().arrange(*this);
    walk(GetParam().chain);
}

const std::string kSave = "💾  Salvar";
const std::string kCancel = "Cancelar";

INSTANTIATE_TEST_SUITE_P(
    Windows, KeyboardChain,
    ::testing::Values(
        Chain{"main_window_empty_list", focus_record_button, kSidebarAndContent},
        Chain{"main_window_with_rows",
              [](Keyboard& t) {
                  t.fill(20);
                  t.view->select_row(4);
                  focus_record_button(t);
              },
              kSidebarAndContent},
        Chain{"editor_click",
              [](Keyboard& t) { open_editor(t, "mouse_click"); },
              {"Tempo (s)", "X", "Y", "Botão", "Pressionado", kSave, kCancel, "Tipo"}},
        Chain{"editor_scroll",
              [](Keyboard& t) { open_editor(t, "mouse_scroll"); },
              {"Tempo (s)", "X", "Y", "Scroll dx", "Scroll dy", kSave, kCancel, "Tipo"}},
        Chain{"editor_key",
              [](Keyboard& t) { open_editor(t, "key_press"); },
              {"Tempo (s)", "Tecla", kSave, kCancel, "Tipo"}}),
    [](const ::testing::TestParamInfo<Chain>& info) { return std::string(info.param.name); });

// --- The list lets Tab go ------------------------------------------------------------------

TEST_F(Keyboard, TabAndShiftTabLeaveAListWithRows) {
    fill(20);
    view->select_row(4);
    for (bool forward : {true, false}) {
        SCOPED_TRACE(forward ? "Tab" : "Shift+Tab");
        view->setFocus(Qt::TabFocusReason);
        forward ? tab() : back_tab();
        EXPECT_NE(QApplication::focusWidget(), view);
        EXPECT_EQ(focused_name(), forward ? "Repetições" : "Limpar timeline");
        EXPECT_EQ(view->selected_positions(), std::vector<std::size_t>{4}) << "rows untouched";
    }
}

// --- Enter presses a button as Space does ----------------------------------------------------

struct Press {
    const char* name;
    QKeyCombination key;
};

void PrintTo(const Press& p, std::ostream* os) {
    *os << p.name;
}

class KeyboardPress : public Keyboard, public ::testing::WithParamInterface<Press> {};

TEST_P(KeyboardPress, PressesTheFocusedButton) {
    UrlCatcher browser;
    const QUrl support(vo::ui::SUPPORT_URL);
    QDesktopServices::setUrlHandler(support.scheme(), &browser, "open");
    struct Button {
        QPushButton* button;
        std::function<bool()> pressed;
    };
    const Button buttons[] = {
        {app->sidebar()->btn_about, [this] { return h.prompts->calls_of(Kind::Info).size() == 1; }},
        {app->content_area()->btn_support, [&] { return browser.opened == QList<QUrl>{support}; }},
        {app->content_area()->btn_add, [this] { return dialog() != nullptr; }},
    };
    for (const Button& b : buttons) {
        SCOPED_TRACE(name_of(b.button));
        h.prompts->calls.clear();
        browser.opened.clear();
        activate();
        b.button->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(b.button->hasFocus());
        press(GetParam().key);
        QCoreApplication::processEvents();
        EXPECT_TRUE(b.pressed());
        if (EventDialog* d = dialog()) {
            d->reject();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
    QDesktopServices::unsetUrlHandler(support.scheme());
}

INSTANTIATE_TEST_SUITE_P(
    Keys, KeyboardPress,
    ::testing::Values(Press{"enter", Qt::Key_Return},
                      Press{"keypad_enter", Qt::KeypadModifier | Qt::Key_Enter},
                      Press{"space", Qt::Key_Space}),
    [](const ::testing::TestParamInfo<Press>& info) { return std::string(info.param.name); });

// --- Home and End go to the ends of the list -------------------------------------------------

struct Jump {
    const char* name;
    int from;
    QKeyCombination key;
    int to;
};

void PrintTo(const Jump& j, std::ostream* os) {
    *os << j.name;
}

class KeyboardJump : public Keyboard, public ::testing::WithParamInterface<Jump> {};

TEST_P(KeyboardJump, MovesTheCurrentRowAndTheSelectionIntoView) {
    const Jump& jump = GetParam();
    fill(260);
    view->setFocus(Qt::TabFocusReason);
    view->scrollTo(view->model()->index(jump.from, 0));
    // A click on the starting row.
    const QRect start = view->visualRect(view->model()->index(jump.from, 1));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, start.center());
    ASSERT_EQ(view->selected_positions(), std::vector<std::size_t>{std::size_t(jump.from)});

    press(jump.key);
    EXPECT_EQ(view->currentIndex().row(), jump.to);
    EXPECT_EQ(view->selected_positions(), std::vector<std::size_t>{std::size_t(jump.to)});
    EXPECT_TRUE(row_in_view(jump.to));

    // Delete takes what the user sees highlighted.
    press(Qt::Key_Delete);
    ASSERT_EQ(app->events.size(), 259u);
    for (const MacroEvent& e : app->events.copy_all()) EXPECT_NE(e.x(), jump.to);
}

INSTANTIATE_TEST_SUITE_P(Keys, KeyboardJump,
                         ::testing::Values(Jump{"ctrl_end", 0, Qt::CTRL | Qt::Key_End, 259},
                                           Jump{"end", 0, Qt::Key_End, 259},
                                           Jump{"ctrl_home", 130, Qt::CTRL | Qt::Key_Home, 0},
                                           Jump{"home", 259, Qt::Key_Home, 0}),
                         [](const ::testing::TestParamInfo<Jump>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(Keyboard, ShiftEndSelectsDownToTheLastRow) {
    fill(260);
    view->setFocus(Qt::TabFocusReason);
    view->select_row(3);
    press(Qt::SHIFT | Qt::Key_End);
    EXPECT_EQ(view->currentIndex().row(), 259);
    EXPECT_EQ(view->selected_rows().count(), 257u);
    EXPECT_EQ(view->_selected_idx(), 3);
    EXPECT_TRUE(row_in_view(259));
}

// --- Where the focus starts, the list's menu from the keyboard -------------------------------

TEST_F(Keyboard, TheListHasTheFocusAfterStartUp) {
    EXPECT_EQ(QApplication::focusWidget(), view);
    EXPECT_EQ(focused_name(), "Linha do tempo");
}

TEST_F(Keyboard, AReplayGivesTheFocusBackToTheControlThatHadIt) {
    fill(2);
    for (QWidget* control :
         {static_cast<QWidget*>(view), static_cast<QWidget*>(app->sidebar()->btn_play)}) {
        SCOPED_TRACE(stop_of(control));
        control->setFocus(Qt::TabFocusReason);
        // F9 from that control; the window is minimised while the macro plays.
        app->play_macro();
        ASSERT_TRUE(QTest::qWaitFor([this] { return !app->is_playing(); }, 5000));
        QTest::qWait(200);  // the second restore after the end
        activate();
        EXPECT_EQ(QApplication::focusWidget(), control);
    }
}

TEST_F(Keyboard, MenuKeysOpenTheListsMenuAtTheCurrentRow) {
    fill(40);
    struct Way {
        const char* name;
        std::function<void()> open;
    };
    const Way ways[] = {
        {"Shift+F10", [] { press(Qt::SHIFT | Qt::Key_F10); }},
        // The Menu key reaches the focused widget as a keyboard context menu event placed at
        // the pointer, wherever that is.
        {"Menu key",
         [this] {
             const QPoint pointer = app->sidebar()->btn_about->mapToGlobal(QPoint(5, 5));
             QContextMenuEvent event(QContextMenuEvent::Keyboard, view->mapFromGlobal(pointer),
                                     pointer);
             QCoreApplication::sendEvent(QApplication::focusWidget(), &event);
         }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        activate();
        view->setFocus(Qt::TabFocusReason);
        view->select_row(7);
        way.open();
        QMenu* menu = open_menu();
        ASSERT_TRUE(menu) << "no menu";
        const QRect row = row_on_screen(7);
        EXPECT_TRUE(row.adjusted(0, -4, 0, 4).contains(menu->geometry().topLeft()))
            << "menu at " << menu->geometry().topLeft().x() << "," << menu->geometry().topLeft().y()
            << ", row at " << row.top() << ".." << row.bottom();
        menu->close();
        QCoreApplication::processEvents();
    }
}

// --- The size segments are one radio group ---------------------------------------------------

TEST_F(Keyboard, SizeSegmentsAreOneRadioGroup) {
    vo::ui::SegmentedSelector* seg = app->sidebar()->_float_size_seg;
    for (const char* chosen : {"Pequeno", "Médio", "Grande"}) {
        SCOPED_TRACE(chosen);
        app->sidebar()->set_float_size_label(QString::fromUtf8(chosen));
        app->sidebar()->btn_save_as->setFocus(Qt::TabFocusReason);
        tab();
        EXPECT_EQ(focused_name(), chosen) << "Tab lands on the chosen size";
        tab();
        EXPECT_EQ(focused_name(), "ℹ  Sobre") << "one stop for the whole group";
        back_tab();
        EXPECT_EQ(focused_name(), chosen);
        back_tab();
        EXPECT_EQ(focused_name(), "💾  Salvar como…");
    }
    for (const char* label : {"Pequeno", "Médio", "Grande"}) {
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(seg->button(label));
        ASSERT_TRUE(face);
        EXPECT_EQ(face->role(), QAccessible::RadioButton) << label;
        EXPECT_EQ(name_of(seg->button(QString::fromUtf8(label))), label);
        EXPECT_EQ(bool(face->state().checked), seg->current() == QString::fromUtf8(label));
    }

    // Arrows move the choice within the group, as the chosen size.
    app->sidebar()->set_float_size_label(QStringLiteral("Médio"));
    seg->button(QStringLiteral("Médio"))->setFocus(Qt::TabFocusReason);
    struct Step {
        Qt::Key key;
        const char* lands;
    };
    const Step steps[] = {{Qt::Key_Right, "Grande"},
                          {Qt::Key_Left, "Médio"},
                          {Qt::Key_Up, "Pequeno"},
                          {Qt::Key_Down, "Médio"}};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.lands);
        press(step.key);
        EXPECT_EQ(focused_name(), step.lands);
        EXPECT_EQ(seg->current().toStdString(), step.lands);
    }
    EXPECT_EQ(app->float_bar().float_size, "medium");
    press(Qt::Key_Right);
    EXPECT_EQ(app->float_bar().float_size, "large") << "the bar's size follows";
}

}  // namespace

#include "keyboard_test.moc"
