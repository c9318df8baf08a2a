#pragma once

#include <QString>
#include <cstddef>
#include <utility>

#include "document/macro_document.h"

namespace vo {

class CommandHost;

// The timeline list's commands, the event editor's glue and undo/redo: each edit goes to the
// document, then the list and its header are redrawn and the selection rebuilt.
class ListCommands {
public:
    ListCommands(CommandHost& host, MacroDocument& document);

    void _refresh_list();
    void _update_header();
    // The header's two texts: the document name (with " •" when dirty) and the summary.
    std::pair<QString, QString> header_texts() const;

    void _delete_selected();
    void _duplicate();
    void _move(int direction);
    void _clear_timeline();

    void _add_event();
    void _append_event(MacroEvent record);
    void _edit_selected();
    bool _replace_event(std::size_t idx, MacroEvent record);

    void undo();
    void redo();
    void select_all();
    // The rows selected in the list now.
    MacroDocument::Rows selection() const;

private:
    // Redraws and selects what the document says the last step left selected.
    void show_result();

    CommandHost& host_;
    MacroDocument& document_;
};

}  // namespace vo
