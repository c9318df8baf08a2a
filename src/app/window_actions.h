#pragma once

#include <QObject>
#include <QString>
#include <vector>

class QAction;
class QMenu;
class QPoint;

class QWidget;

namespace vo {

class CommandHost;
class DocumentCommands;
class ListCommands;
class MacroDocument;
class RunControl;

namespace ui {
class ContentArea;
class Sidebar;
}  // namespace ui

// The main window's commands as the user reaches them: the sidebar's and the toolbar's
// buttons, keyboard shortcuts (only while the window is active, and never while a recording
// or a playback runs) and the list's right-click menu. Each goes straight to the class that
// carries it out.
class WindowActions : public QObject {
    Q_OBJECT

public:
    struct Targets {
        // The window the shortcuts belong to.
        QWidget& window;
        CommandHost& host;
        DocumentCommands& files;
        ListCommands& list;
        RunControl& run;
        MacroDocument& document;
    };

    WindowActions(Targets targets, ui::Sidebar& sidebar, ui::ContentArea& content);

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

    Targets to_;
    ui::ContentArea& content_;
};

}  // namespace vo
