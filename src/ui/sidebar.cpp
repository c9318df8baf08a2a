#include "ui/sidebar.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "model/app_info.h"
#include "model/float_bar_size.h"
#include "ui/app_links.h"
#include "ui/palette.h"
#include "ui/segmented_selector.h"
#include "ui/widget_helpers.h"

namespace vo::ui {
namespace {

void add(QVBoxLayout* column, QWidget* w, int side, int top, int bottom) {
    add_padded(column, w, side, top, side, bottom);
}

// A separator line whose room above and below is the one thing that gives way when the window
// is too short for the whole column: the buttons, their gaps and the texts keep their sizes.
void add_separator(QVBoxLayout* column, QWidget* parent, int room) {
    column->addSpacerItem(new QSpacerItem(0, room, QSizePolicy::Minimum, QSizePolicy::Maximum));
    add(column, separator(parent), 16, 0, 0);
    column->addSpacerItem(new QSpacerItem(0, room, QSizePolicy::Minimum, QSizePolicy::Maximum));
}

QString from_utf8(std::string_view utf8) {
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

}  // namespace

const QString Sidebar::RECORD_IDLE = QStringLiteral("●  Gravar (F8)");
const QString Sidebar::RECORD_ACTIVE = QStringLiteral("■  Parar (ESC)");

Sidebar::Sidebar(QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("sidebar"));
    setStyleSheet(QStringLiteral("#sidebar { background: %1; border: none; }").arg(BG_PANEL));
    setFixedWidth(WIDTH);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    add(column, make_label(QStringLiteral("◈ VANTORIX"), 20, true, ACCENT, this), 20, 24, 2);
    add(column, make_label(QStringLiteral("OSTRELO PRO"), 10, true, TXT_MUTED, this), 20, 0, 0);
    lbl_site = make_label(site_url_without_scheme(), 9, false, SITE_GRAY, this);
    add(column, lbl_site, 20, 1, 0);
    add_separator(column, this, 18);

    btn_record = _side_btn(this, RECORD_IDLE, DANGER);
    btn_play = _side_btn(this, QStringLiteral("▶  Reproduzir (F9)"), ACCENT, true);
    btn_stop = _side_btn(this, QStringLiteral("■  Parar (ESC)"), BG_CARD);
    for (QPushButton* b : {btn_record, btn_play, btn_stop}) add(column, b, 14, 3, 3);
    add_separator(column, this, 14);

    btn_new = _side_btn(this, QStringLiteral("📄  Novo"), BG_CARD);
    btn_open = _side_btn(this, QStringLiteral("📂  Abrir…"), BG_CARD);
    btn_save = _side_btn(this, QStringLiteral("💾  Salvar"), BG_CARD);
    btn_save_as = _side_btn(this, QStringLiteral("💾  Salvar como…"), BG_CARD);
    for (QPushButton* b : {btn_new, btn_open, btn_save, btn_save_as}) add(column, b, 14, 3, 3);
    add_separator(column, this, 14);

    add(column, make_label(QStringLiteral("Barra flutuante"), 11, true, TXT_MUTED, this), 20, 0, 0);
    QStringList size_labels;
    for (const FloatBarSizeName& size : FLOAT_BAR_SIZES) size_labels << from_utf8(size.label);
    _float_size_seg = new SegmentedSelector(size_labels, this);
    _float_size_seg->set_current(from_utf8(float_bar_size_label(DEFAULT_FLOAT_BAR_SIZE)));
    add(column, _float_size_seg, 14, 4, 10);
    add_separator(column, this, 8);

    btn_about = _side_btn(this, QStringLiteral("ℹ  Sobre"), BG_CARD);
    add(column, btn_about, 14, 3, 3);

    column->addStretch(1);
    lbl_version =
        make_label(QStringLiteral("v") + QString::fromUtf8(APP_VER), 10, false, TXT_MUTED, this);
    lbl_version->setAlignment(Qt::AlignCenter);
    add(column, lbl_version, 0, 10, 10);

    connect(btn_record, &QPushButton::clicked, this, &Sidebar::recordClicked);
    connect(btn_play, &QPushButton::clicked, this, &Sidebar::playClicked);
    connect(btn_stop, &QPushButton::clicked, this, &Sidebar::stopClicked);
    connect(btn_new, &QPushButton::clicked, this, &Sidebar::newClicked);
    connect(btn_open, &QPushButton::clicked, this, &Sidebar::openClicked);
    connect(btn_save, &QPushButton::clicked, this, &Sidebar::saveClicked);
    connect(btn_save_as, &QPushButton::clicked, this, &Sidebar::saveAsClicked);
    connect(btn_about, &QPushButton::clicked, this, &Sidebar::aboutClicked);
    connect(_float_size_seg, &SegmentedSelector::selected, this, &Sidebar::floatSizeChanged);
}

QPushButton* Sidebar::_side_btn(QWidget* parent, const QString& text, const QString& color,
                                bool dark_txt) {
    auto* b = new QPushButton(text, parent);
    b->setFixedHeight(38);
    b->setFont(ui_font(12, true));
    b->setCursor(Qt::PointingHandCursor);
    b->setFocusPolicy(Qt::TabFocus);
    // Enter presses it as Space does: outside a dialog a button ignores Enter unless told.
    b->setAutoDefault(true);
    b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    const QString hover = color == ACCENT ? ACCENT_HOV : BG_DARK;
    const QString text_color = dark_txt ? QStringLiteral("#000000") : TXT_LIGHT;
    b->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; border: none;"
                                    " border-radius: 8px; text-align: left; padding: 0 12px; }"
                                    "QPushButton:hover { background: %3; }")
                         .arg(color, text_color, hover));
    return b;
}

void Sidebar::set_recording(bool recording) {
    btn_record->setText(recording ? RECORD_ACTIVE : RECORD_IDLE);
}

void Sidebar::set_float_size_label(const QString& label) {
    _float_size_seg->set_current(label);
}

QString Sidebar::float_size_label() const {
    return _float_size_seg->current();
}

QString Sidebar::float_size_label_for(const QString& key) {
    const auto size = float_bar_size_for_key(key.toStdString());
    return from_utf8(float_bar_size_label(size.value_or(DEFAULT_FLOAT_BAR_SIZE)));
}

QString Sidebar::float_size_key_for(const QString& label) {
    const auto size = float_bar_size_for_label(label.toStdString());
    return from_utf8(float_bar_size_key(size.value_or(DEFAULT_FLOAT_BAR_SIZE)));
}

QString Sidebar::about_title() {
    return QStringLiteral("Sobre ") + QString::fromUtf8(APP_TITLE);
}

QString Sidebar::about_text() {
    return QString::fromUtf8(APP_TITLE) + QStringLiteral("  v") + QString::fromUtf8(APP_VER) +
           QStringLiteral(
               "\n\nGravador e reprodutor de macros premium.\n"
               "Teclas: F8 gravar • F9 reproduzir • ESC parar.\n"
               "Na janela: Ctrl+N novo • Ctrl+O abrir • Ctrl+S salvar • Ctrl+Shift+S salvar como • "
               "Ctrl+Z desfazer • Ctrl+Y ou Ctrl+Shift+Z refazer • Ins adicionar • Enter editar • "
               "Del excluir • Ctrl+D duplicar • Alt+↑/↓ mover • Ctrl+A selecionar tudo.");
}

}  // namespace vo::ui
