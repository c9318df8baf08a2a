#pragma once

#include <QObject>
#include <QString>
#include <vector>

class QAction;
class QMenu;
class QPoint;

namespace vo {

class ListCommands;
class MacroApp;
class MacroDocument;

namespace ui {
class ContentArea;
class Sidebar;
}  // namespace ui

// The main window's commands as the user reaches them: the sidebar's and the toolbar's
// buttons, keyboard shortcuts (only while the window is active, and never while a recording
// or a playback runs) and the list's right-click menu.
class WindowActions : public QObject {
    Q_OBJECT

public:
    WindowActions(MacroApp& app, ListCommands& list, MacroDocument& document, ui::Sidebar& sidebar,
                  ui::ContentArea& content);

    // The list's right-click menu, its entries enabled as they apply now; the caller owns it.
    QMenu* context_menu();

    QAction* new_macro = nullptr;
    QAction* open = nullptr;
    QAction* save = nullptr;
    QAction* save_as = nullptr;
    QAction* undo = nullptr;
    QAction* redo = nullptr;
    QAction* add = nullptr;
    QAction* edit = nullptr;
    QAction* duplicate = nullptr;
    QAction* move_up = nullptr;
    QAction* move_down = nullptr;
    QAction* remove = nullptr;
    QAction* select_all = nullptr;
    QAction* clear = nullptr;

private:
    void wire_buttons(ui::Sidebar& sidebar, ui::ContentArea& content);
    void show_context_menu(const QPoint& global_pos);

    MacroApp& app_;
    ListCommands& list_;
    MacroDocument& document_;
    ui::ContentArea& content_;
};

}  // namespace vo
