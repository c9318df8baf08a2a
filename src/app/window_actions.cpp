#include "app/window_actions.h"

#include <QAction>
#include <QDesktopServices>
#include <QMenu>
#include <QPushButton>
#include <QUrl>
#include <functional>

#include "app/command_host.h"
#include "app/document_commands.h"
#include "app/list_commands.h"
#include "app/run_control.h"
#include "document/macro_document.h"
#include "ui/app_links.h"
#include "ui/content_area.h"
#include "ui/palette.h"
#include "ui/sidebar.h"
#include "ui/timeline_view.h"
#include "ui/widget_helpers.h"

namespace vo {

using namespace vo::ui;

namespace {

// A button's tip with the key that does the same.
void tip_with_key(QPushButton* button, const QString& tip, const QString& key) {
    if (button) button->setToolTip(QStringLiteral("%1 (%2)").arg(tip, key));
}

}  // namespace

WindowActions::WindowActions(Targets targets, Sidebar& sidebar, ContentArea& content)
    : QObject(&targets.window), to_(targets), content_(content) {
    // A shortcut does nothing while a recording or a playback runs: the window is minimised
    // then, and its keys belong to whatever is being recorded or replayed.
    auto make = [this](const QString& text, std::vector<QKeySequence> keys,
                       std::function<void()> run, bool window_wide = true) {
        auto* action = new QAction(text, &to_.window);
        action->setShortcuts(QList<QKeySequence>(keys.begin(), keys.end()));
        action->setShortcutContext(Qt::WindowShortcut);
        connect(action, &QAction::triggered, this, [this, run] {
            if (!to_.run.is_recording() && !to_.run.is_playing()) run();
        });
        // Not window-wide: its key works where the list handles it (Delete, Enter), and the
        // entry just shows it.
        if (window_wide) to_.window.addAction(action);
        return action;
    };
    using QK = QKeySequence;
    DocumentCommands& files = to_.files;
    ListCommands& list = to_.list;
    new_macro =
        make(QStringLiteral("Novo"), {QK(Qt::CTRL | Qt::Key_N)}, [&files] { files.new_macro(); });
    open = make(QStringLiteral("Abrir…"), {QK(Qt::CTRL | Qt::Key_O)},
                [&files] { files.load_macro(); });
    save = make(QStringLiteral("Salvar"), {QK(Qt::CTRL | Qt::Key_S)},
                [&files] { files.save_macro(); });
    save_as = make(QStringLiteral("Salvar como…"), {QK(Qt::CTRL | Qt::SHIFT | Qt::Key_S)},
                   [&files] { files.save_macro_as(); });
    undo = make(QStringLiteral("Desfazer"), {QK(Qt::CTRL | Qt::Key_Z)}, [&list] { list.undo(); });
    redo = make(QStringLiteral("Refazer"),
                {QK(Qt::CTRL | Qt::Key_Y), QK(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)},
                [&list] { list.redo(); });
    add = make(QStringLiteral("Adicionar evento"), {QK(Qt::Key_Insert)},
               [&list] { list._add_event(); });
    edit = make(
        QStringLiteral("Editar evento"), {QK(Qt::Key_Enter)}, [&list] { list._edit_selected(); },
        false);
    duplicate = make(QStringLiteral("Duplicar evento"), {QK(Qt::CTRL | Qt::Key_D)},
                     [&list] { list._duplicate(); });
    move_up = make(QStringLiteral("Mover para cima"), {QK(Qt::ALT | Qt::Key_Up)},
                   [&list] { list._move(-1); });
    move_down = make(QStringLiteral("Mover para baixo"), {QK(Qt::ALT | Qt::Key_Down)},
                     [&list] { list._move(+1); });
    remove = make(
        QStringLiteral("Excluir selecionados"), {QK(Qt::Key_Delete)},
        [&list] { list._delete_selected(); }, false);
    select_all = make(QStringLiteral("Selecionar tudo"), {QK(Qt::CTRL | Qt::Key_A)},
                      [&list] { list.select_all(); });
    clear = make(
        QStringLiteral("Limpar timeline"), {}, [&list] { list._clear_timeline(); }, false);

    wire_buttons(sidebar, content);
    connect(content.view(), &TimelineView::menuRequested, this,
            [this](const QPoint& global_pos) { show_context_menu(global_pos); });
}

void WindowActions::wire_buttons(Sidebar& side, ContentArea& area) {
    QWidget* app = &to_.window;
    RunControl& run = to_.run;
    DocumentCommands& files = to_.files;
    connect(&side, &Sidebar::recordClicked, app, [&run] { run.toggle_recording(); });
    connect(&side, &Sidebar::playClicked, app, [&run] { run.play_macro(); });
    connect(&side, &Sidebar::stopClicked, app, [&run] { run.request_stop(); });
    connect(&side, &Sidebar::newClicked, app, [&files] { files.new_macro(); });
    connect(&side, &Sidebar::openClicked, app, [&files] { files.load_macro(); });
    connect(&side, &Sidebar::saveClicked, app, [&files] { files.save_macro(); });
    connect(&side, &Sidebar::saveAsClicked, app, [&files] { files.save_macro_as(); });
    tip_with_key(side.btn_new, QStringLiteral("Novo macro"), QStringLiteral("Ctrl+N"));
    tip_with_key(side.btn_open, QStringLiteral("Abrir macro"), QStringLiteral("Ctrl+O"));
    tip_with_key(side.btn_save, QStringLiteral("Salvar"), QStringLiteral("Ctrl+S"));
    tip_with_key(side.btn_save_as, QStringLiteral("Salvar como"), QStringLiteral("Ctrl+Shift+S"));

    ListCommands& list = to_.list;
    connect(&area, &ContentArea::supportClicked, app,
            [] { QDesktopServices::openUrl(QUrl(SUPPORT_URL)); });
    connect(&area, &ContentArea::addClicked, app, [&list] { list._add_event(); });
    connect(&area, &ContentArea::editClicked, app, [&list] { list._edit_selected(); });
    connect(&area, &ContentArea::duplicateClicked, app, [&list] { list._duplicate(); });
    connect(&area, &ContentArea::moveUpClicked, app, [&list] { list._move(-1); });
    connect(&area, &ContentArea::moveDownClicked, app, [&list] { list._move(+1); });
    connect(&area, &ContentArea::deleteClicked, app, [&list] { list._delete_selected(); });
    connect(&area, &ContentArea::clearClicked, app, [&list] { list._clear_timeline(); });
    connect(area.view(), &TimelineView::doubleClickedRow, app,
            [&list](int) { list._edit_selected(); });
    // The list's own keys go through their actions: like every shortcut, they do nothing while
    // a recording or a playback runs.
    connect(area.view(), &TimelineView::deletePressed, remove, &QAction::trigger);
    connect(area.view(), &TimelineView::enterPressed, edit, &QAction::trigger);
    tip_with_key(area.btn_add, QStringLiteral("Adicionar evento"), QStringLiteral("Ins"));
    tip_with_key(area.btn_edit, QStringLiteral("Editar evento"), QStringLiteral("Enter"));
    tip_with_key(area.btn_duplicate, QStringLiteral("Duplicar evento"), QStringLiteral("Ctrl+D"));
    tip_with_key(area.btn_move_up, QStringLiteral("Mover para cima"), QStringLiteral("Alt+↑"));
    tip_with_key(area.btn_move_down, QStringLiteral("Mover para baixo"), QStringLiteral("Alt+↓"));
    tip_with_key(area.btn_delete, QStringLiteral("Excluir selecionados"), QStringLiteral("Del"));
}

QMenu* WindowActions::context_menu() {
    const bool idle = !to_.run.is_recording() && !to_.run.is_playing() && !to_.host.file_busy();
    const bool selected = content_.view()->_selected_idx() >= 0;
    const bool any = to_.document.timeline().size() > 0;
    auto* menu = new QMenu(content_.view());
    menu->setObjectName(QStringLiteral("timeline_menu"));
    menu->setFont(ui_font(10));
    menu->setStyleSheet(
        QStringLiteral("QMenu { background: %1; color: %2; border: 1px solid %3; padding: 4px; }"
                       "QMenu::item { padding: 5px 24px 5px 14px; border-radius: 4px; }"
                       "QMenu::item:selected { background: %4; color: #000000; }"
                       "QMenu::item:disabled { color: %5; background: transparent; }"
                       "QMenu::separator { height: 1px; background: %3; margin: 4px 8px; }")
            .arg(BG_PANEL, TXT_LIGHT, BG_CARD, ACCENT, TXT_MUTED));
    auto put = [menu](QAction* action, bool enabled) {
        action->setEnabled(enabled);
        menu->addAction(action);
    };
    put(add, idle);
    put(edit, idle && selected);
    put(duplicate, idle && selected);
    put(move_up, idle && selected);
    put(move_down, idle && selected);
    put(remove, idle && selected);
    menu->addSeparator();
    put(select_all, any);
    menu->addSeparator();
    put(undo, idle && to_.document.can_undo());
    put(redo, idle && to_.document.can_redo());
    menu->addSeparator();
    put(clear, idle && any);
    // Once the menu has gone, every shortcut works again whatever it showed.
    connect(menu, &QMenu::aboutToHide, this, [this] {
        for (QAction* a : {new_macro, open, save, save_as, undo, redo, add, edit, duplicate,
                           move_up, move_down, remove, select_all, clear})
            a->setEnabled(true);
    });
    return menu;
}

void WindowActions::show_context_menu(const QPoint& global_pos) {
    QMenu* menu = context_menu();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(global_pos);
}

}  // namespace vo
