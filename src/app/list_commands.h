#pragma once

#include <cstddef>

#include "document/macro_document.h"

namespace vo {

class CommandHost;

// The timeline list's commands, the event editor's glue and undo/redo: each edit goes to the
// document (which the list and its header follow), then the selection is rebuilt.
class ListCommands {
public:
    ListCommands(CommandHost& host, MacroDocument& document);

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
    // Selects what the document says the last step left selected.
    void show_result();

    CommandHost& host_;
    MacroDocument& document_;
};

}  // namespace vo
