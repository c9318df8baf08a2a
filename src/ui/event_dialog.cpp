#include "ui/event_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "ui/accent_check_box.h"
#include "ui/accent_combo_box.h"
#include "ui/palette.h"
#include "ui/prompts.h"

namespace vo::ui {
namespace {

constexpr int kFieldHeight = 32;
constexpr int kLabelWidth = 120;

QString qs(std::string_view s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}
std::string ss(const QString& s) {
    return s.toStdString();
}

}  // namespace

EventDialog::EventDialog(QWidget* parent, std::optional<MacroEvent> initial, SaveCallback on_save,
                         Prompts& prompts, const QIcon& icon)
    : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      on_save_(std::move(on_save)),
      prompts_(prompts) {
    setObjectName(QStringLiteral("eventDialog"));
    setWindowTitle(QStringLiteral("Evento"));
    if (!icon.isNull()) setWindowIcon(icon);
    resize(480, 560);
    setMinimumSize(460, 520);
    setWindowModality(Qt::ApplicationModal);
    setFont(ui_font(11));
    setStyleSheet(
        QStringLiteral(
            "QDialog#eventDialog { background: %1; }"
            " QLabel { color: %2; background: transparent; }"
            " QLineEdit { background: %3; color: %4; border: 1px solid %5; border-radius: 6px;"
            " padding: 0px 8px; selection-background-color: %6; selection-color: #000000; }"
            " QLineEdit:disabled { background: %1; color: %2; border: 1px solid %3; }"
            " QScrollArea, QWidget#eventForm { background: transparent; border: none; }"
            " QScrollBar:vertical { background: %1; width: 10px; margin: 0px; }"
            " QScrollBar::handle:vertical { background: %5; border-radius: 5px; min-height: 24px; }"
            " QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0px; }"
            " QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: none; }")
            .arg(BG_PANEL, TXT_MUTED, BG_DARK, TXT_LIGHT, BG_CARD, ACCENT));

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);

    root->addSpacing(16);
    auto* heading = new QLabel(QStringLiteral("Editar evento"), this);
    heading->setObjectName(QStringLiteral("heading"));
    heading->setFont(ui_font(16, true));
    heading->setStyleSheet(QStringLiteral("color: %1;").arg(ACCENT));
    heading->setAlignment(Qt::AlignHCenter);
    root->addWidget(heading);
    root->addSpacing(4);

    // The form, scrollable so that it stays usable at the minimum size and with large fonts.
    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setFocusPolicy(Qt::NoFocus);  // its fields are Tab stops, the form itself is not
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    auto* form_widget = new QWidget(scroll);
    form_widget->setObjectName(QStringLiteral("eventForm"));
    form_widget->setAutoFillBackground(false);
    auto* form = new QVBoxLayout(form_widget);
    form->setContentsMargins(20, 10, 20, 10);
    form->setSpacing(0);
    scroll->setWidget(form_widget);
    root->addWidget(scroll, 1);

    // The fields, made first and placed on their rows after, so that Tab goes through them in
    // the rows' order.
    for (const RecordMember* m : EventFields::rows()) {
        const QString name = QStringLiteral("var_") + QString::fromUtf8(m->name);
        QWidget* field = nullptr;
        switch (m->editor.widget) {
            case EditorWidget::Entry: {
                auto* edit = new QLineEdit(this);
                edit->setFixedHeight(kFieldHeight);
                field = edit;
                break;
            }
            case EditorWidget::Choice: {
                auto* combo = new AccentComboBox(this);
                QStringList items;
                for (std::string_view choice : m->editor.choices) items << qs(choice);
                combo->addItems(items);
                combo->setFixedHeight(kFieldHeight);
                combo->setFont(ui_font(11));
                if (m->kind == MemberKind::Type) var_type_ = combo;
                field = combo;
                break;
            }
            case EditorWidget::None:  // not among the rows
            case EditorWidget::Check:
                field = new AccentCheckBox(qs(m->editor.label), this);
                break;
        }
        field->setObjectName(name);
        fields_.push_back(field);
    }
    for (std::size_t i = 0; i < fields_.size(); ++i) {
        const EditorField& editor = EventFields::rows()[i]->editor;
        add_row(form, editor.widget == EditorWidget::Check ? QString() : qs(editor.label),
                fields_[i]);
    }
    form->addStretch(1);

    // The bottom bar, buttons from the right.
    root->addSpacing(6);
    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("bottomBar"));
    bar->setFixedHeight(56);
    auto* bar_row = new QHBoxLayout(bar);
    bar_row->setContentsMargins(20, 0, 20, 0);
    bar_row->setSpacing(6);
    bar_row->addStretch(1);

    btn_save_ = new QPushButton(QStringLiteral("💾  Salvar"), bar);
    btn_save_->setObjectName(QStringLiteral("btn_save"));
    btn_save_->setFixedSize(130, 36);
    btn_save_->setFont(ui_font(12, true));
    btn_save_->setCursor(Qt::PointingHandCursor);
    btn_save_->setStyleSheet(
        QStringLiteral("QPushButton { background: %1; color: #000000; border: none;"
                       " border-radius: 6px; } QPushButton:hover { background: %2; }"
                       " QPushButton:pressed { background: %2; }")
            .arg(ACCENT, ACCENT_HOV));
    btn_save_->setDefault(true);

    btn_cancel_ = new QPushButton(QStringLiteral("Cancelar"), bar);
    btn_cancel_->setObjectName(QStringLiteral("btn_cancel"));
    btn_cancel_->setFixedSize(110, 36);
    btn_cancel_->setFont(ui_font(12));
    btn_cancel_->setCursor(Qt::PointingHandCursor);
    // Enter on the focused "Cancelar" presses it; Enter elsewhere still goes to "Salvar".
    btn_cancel_->setAutoDefault(true);
    btn_cancel_->setStyleSheet(
        QStringLiteral("QPushButton { background: %1; color: %2; border: none;"
                       " border-radius: 6px; } QPushButton:hover { background: %3; }"
                       " QPushButton:pressed { background: %3; }")
            .arg(BG_CARD, TXT_LIGHT, BG_DARK));

    bar_row->addWidget(btn_save_);
    bar_row->addWidget(btn_cancel_);
    root->addWidget(bar);
    root->addSpacing(14);

    // Initial values.
    initial_fields_ = EventFields::from_event(initial);
    for (std::size_t i = 0; i < fields_.size(); ++i) {
        const QString text = qs(initial_fields_.text(*EventFields::rows()[i]));
        if (auto* edit = qobject_cast<QLineEdit*>(fields_[i]))
            edit->setText(text);
        else if (auto* combo = qobject_cast<AccentComboBox*>(fields_[i]))
            combo->select_text(text);
        else if (auto* check = qobject_cast<AccentCheckBox*>(fields_[i]))
            check->setChecked(text == QLatin1String("true"));
    }

    connect(var_type_, &QComboBox::currentIndexChanged, this, [this] { _refresh_fields(); });
    connect(btn_save_, &QPushButton::clicked, this, [this] { _save(); });
    connect(btn_cancel_, &QPushButton::clicked, this, &QDialog::reject);

    _refresh_fields();
    field_of(members::kTime)->setFocus();
}

EventDialog::~EventDialog() = default;

QWidget* EventDialog::add_row(QVBoxLayout* form, const QString& label, QWidget* field) {
    auto* row = new QWidget(this);
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 4, 0, 4);
    h->setSpacing(0);
    auto* lbl = new QLabel(label, row);
    lbl->setFixedWidth(kLabelWidth);
    lbl->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    h->addWidget(lbl);
    if (!label.isEmpty()) {
        lbl->setBuddy(field);
        field->setAccessibleName(label);
    }
    field->setParent(row);
    h->addWidget(field, 1);
    form->addWidget(row);
    return row;
}

QWidget* EventDialog::field_of(const RecordMember& member) const {
    return fields_.at(member.editor.row);
}

void EventDialog::_refresh_fields() {
    const std::string type = ss(var_type_->currentText());
    for (const RecordMember* m : EventFields::rows())
        field_of(*m)->setEnabled(EventFields::uses(type, *m));
}

EventFields EventDialog::fields() const {
    EventFields f = initial_fields_;
    for (const RecordMember* m : EventFields::rows()) {
        QWidget* field = field_of(*m);
        if (auto* edit = qobject_cast<QLineEdit*>(field))
            f.set_text(*m, ss(edit->text()));
        else if (auto* combo = qobject_cast<AccentComboBox*>(field))
            f.set_text(*m, ss(combo->currentText()));
        else if (auto* check = qobject_cast<AccentCheckBox*>(field))
            f.set_text(*m, check->isChecked() ? "true" : "false");
    }
    return f;
}

bool EventDialog::_save() {
    std::optional<MacroEvent> record = fields().to_event();
    if (!record) {
        prompts_.error(this, QStringLiteral("Valor inválido"),
                       QStringLiteral("Verifique os campos numéricos."));
        return false;
    }
    if (!on_save_ || !on_save_(std::move(*record))) return false;
    accept();
    return true;
}

}  // namespace vo::ui
