#pragma once

#include <QDialog>
#include <QIcon>
#include <functional>
#include <optional>
#include <vector>

#include "model/macro_event.h"
#include "ui/event_parsing.h"

class QPushButton;
class QVBoxLayout;

namespace vo::ui {

class AccentCheckBox;
class AccentComboBox;
class Prompts;

// The modal form that creates a record or edits one. It shows the fields of every record type
// and enables those of the chosen type; "Salvar" builds a fresh record with exactly that type's
// members (those it does not show taken from the record edited) and hands it to `on_save`.
class EventDialog : public QDialog {
    Q_OBJECT
public:
    // Returns false when the record can no longer be stored (the edited position is gone);
    // the dialog then stays open and nothing is changed.
    using SaveCallback = std::function<bool(MacroEvent)>;

    // Without an initial record the form shows a left-button press at (0, 0) at time 0.0.
    // `parent` owns the dialog and it stays above it; the caller shows it (open() or exec()).
    EventDialog(QWidget* parent, std::optional<MacroEvent> initial, SaveCallback on_save,
                Prompts& prompts, const QIcon& icon = QIcon());
    ~EventDialog() override;

    // Enables the fields the chosen type uses and disables the others.
    void _refresh_fields();
    // Parses the fields and hands the record to on_save; true when it was taken and the
    // dialog closed. Invalid numbers show "Valor inválido" and keep the dialog open.
    bool _save();

    // The fields as currently typed.
    EventFields fields() const;

private:
    QWidget* add_row(QVBoxLayout* form, const QString& label, QWidget* field);
    QWidget* field_of(const RecordMember& member) const;

    SaveCallback on_save_;
    Prompts& prompts_;
    // The record's fields as the dialog opened, with the members it does not show.
    EventFields initial_fields_;

    // The field of each of EventFields::rows(), "var_" + the member's name.
    std::vector<QWidget*> fields_;
    AccentComboBox* var_type_ = nullptr;
    QPushButton* btn_save_ = nullptr;
    QPushButton* btn_cancel_ = nullptr;
};

}  // namespace vo::ui
