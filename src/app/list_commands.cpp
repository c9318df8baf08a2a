#include "app/list_commands.h"

#include <QItemSelectionModel>
#include <QWidget>

#include "app/command_host.h"
#include "ui/content_area.h"
#include "ui/event_dialog.h"
#include "ui/palette.h"
#include "ui/prompts.h"
#include "ui/timeline_model.h"
#include "ui/timeline_view.h"

namespace vo {

using namespace vo::ui;

ListCommands::ListCommands(CommandHost& host, MacroDocument& document)
    : host_(host), document_(document) {}

MacroDocument::Rows ListCommands::selection() const {
    const ContentArea* content = host_.content_area();
    return content ? content->view()->selected_rows() : MacroDocument::Rows{};
}

void ListCommands::show_result() {
    ContentArea* content = host_.content_area();
    if (!content) return;
    const MacroDocument::Rows& selected = document_.selection();
    // A selection among rows the list has yet to add needs them now.
    if (selected.back_end() > static_cast<std::size_t>(content->model()->rowCount()))
        content->model()->finish_growing();
    TimelineView* view = content->view();
    // No row stays current after a step that leaves nothing selected, however the list was told.
    if (selected.empty() && view->selectionModel()) view->selectionModel()->clearCurrentIndex();
    view->select_rows(selected);
}

void ListCommands::_delete_selected() {
    if (!host_.content_area() || host_.refuse_while_file_busy()) return;
    MacroDocument::Rows rows = selection();
    rows.clip(document_.timeline().size());  // once: the count asked about is of these
    if (!document_.erase_undoable(rows)) {
        const std::size_t n = rows.count();
        const bool yes = host_.in_box([&] {
            return host_.prompts().ask_yes_no(
                host_.host_window(), QStringLiteral("Excluir selecionados"),
                QStringLiteral("A exclusão de %1 eventos não poderá ser desfeita: não cabe no "
                               "histórico. Excluir mesmo assim?")
                    .arg(n));
        });
        if (!yes || host_.refuse_while_file_busy()) return;
    }
    if (document_.erase(std::move(rows))) show_result();
}

void ListCommands::_duplicate() {
    const ContentArea* content = host_.content_area();
    const int idx = content ? content->view()->_selected_idx() : -1;
    if (idx < 0 || host_.refuse_while_file_busy()) return;
    if (document_.duplicate(static_cast<std::size_t>(idx), selection())) show_result();
}

void ListCommands::_move(int direction) {
    const ContentArea* content = host_.content_area();
    const int idx = content ? content->view()->_selected_idx() : -1;
    if (idx < 0 || host_.refuse_while_file_busy()) return;
    if (document_.move(static_cast<std::size_t>(idx), direction, selection())) show_result();
}

void ListCommands::_clear_timeline() {
    QWidget* window = host_.host_window();
    if (host_.busy()) {
        host_.prompts().info(window, QStringLiteral("Limpar"),
                             QStringLiteral("Pare a gravação/reprodução antes de limpar."));
        return;
    }
    const std::size_t n = document_.timeline().size();
    if (n == 0 || host_.refuse_while_file_busy()) return;
    if (!host_.prompts().ask_yes_no(
            window, QStringLiteral("Limpar timeline"),
            QStringLiteral("Tem certeza que deseja apagar todos os %1 eventos?").arg(n)))
        return;
    document_.clear(selection());
    show_result();
    host_.set_status(QStringLiteral("Timeline limpa."), WARN);
}

void ListCommands::_add_event() {
    QWidget* window = host_.host_window();
    auto* dialog = new EventDialog(
        window, std::nullopt,
        [this](MacroEvent record) {
            _append_event(std::move(record));
            return true;
        },
        host_.prompts(), window->windowIcon());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // show(), not open(): open() would lower the modality to the main window alone.
    dialog->show();
}

void ListCommands::_append_event(MacroEvent record) {
    if (host_.refuse_while_file_busy()) return;
    document_.append(std::move(record), selection());
    show_result();
}

void ListCommands::_edit_selected() {
    const ContentArea* content = host_.content_area();
    const int idx = content ? content->view()->_selected_idx() : -1;
    if (idx < 0) return;
    Timeline& events = document_.timeline();
    auto record = events.at(static_cast<std::size_t>(idx));
    if (!record) return;
    QWidget* window = host_.host_window();
    // The edit belongs to this list: once another is installed (a new recording, say), the
    // position no longer names the record that was opened.
    auto* dialog = new EventDialog(
        window, std::move(record),
        [this, idx, list = events.current()](MacroEvent edited) {
            return document_.timeline().current() == list &&
                   _replace_event(static_cast<std::size_t>(idx), std::move(edited));
        },
        host_.prompts(), window->windowIcon());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // show(), not open(): open() would lower the modality to the main window alone.
    dialog->show();
}

bool ListCommands::_replace_event(std::size_t idx, MacroEvent record) {
    if (host_.refuse_while_file_busy()) return false;
    if (!document_.replace(idx, std::move(record), selection())) return false;
    show_result();
    return true;
}

void ListCommands::undo() {
    // The recorder and the player go on with the list they have: it must stay.
    if (host_.busy() || host_.refuse_while_file_busy()) return;
    if (!document_.undo()) return;
    show_result();
    // Whatever the status line said about the step is no longer so.
    host_.set_status(QStringLiteral("Alteração desfeita."), TXT_MUTED);
}

void ListCommands::redo() {
    if (host_.busy() || host_.refuse_while_file_busy()) return;
    if (!document_.redo()) return;
    show_result();
    host_.set_status(QStringLiteral("Alteração refeita."), TXT_MUTED);
}

void ListCommands::select_all() {
    ContentArea* content = host_.content_area();
    if (!content) return;
    // All means the rows the list has yet to add too.
    content->model()->finish_growing();
    content->view()->selectAll();
}

}  // namespace vo
