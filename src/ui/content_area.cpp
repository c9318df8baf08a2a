#include "ui/content_area.h"

#include <QApplication>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>

#include "document/macro_document.h"
#include "ui/app_links.h"
#include "ui/options_panel.h"
#include "ui/palette.h"
#include "ui/timeline_model.h"
#include "ui/timeline_view.h"
#include "ui/widget_helpers.h"

namespace vo::ui {
namespace {

// How tall a toolbar symbol's ink is meant to be, in pixels: the faces draw their symbols at
// very different heights (a full-width plus is half as tall as a pencil at one font size), so
// each button's size is chosen to bring its own symbol to this height.
constexpr qreal TOOL_SYMBOL_INK = 16.0;

QFont tool_symbol_font(const QString& text) {
    constexpr int probe = 18;
    const qreal ink = QFontMetricsF(symbol_font(probe)).tightBoundingRect(text).height();
    const int size = ink > 0 ? qRound(probe * TOOL_SYMBOL_INK / ink) : probe;
    return symbol_font(std::clamp(size, 14, 30));
}

}  // namespace

ContentArea::ContentArea(Timeline& timeline, Options& options, QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("content"));
    setStyleSheet(QStringLiteral("#content { background: %1; border: none; }").arg(BG_DARK));

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    grid->addWidget(build_header(), 0, 0);

    auto* body = new QWidget(this);
    auto* body_grid = new QGridLayout(body);
    body_grid->setContentsMargins(24, 4, 24, 16);
    body_grid->setHorizontalSpacing(12);
    body_grid->setVerticalSpacing(0);
    body_grid->addWidget(build_list_card(timeline), 0, 0);
    // On a screen too short for the whole card (a small laptop at 125 %), the card scrolls
    // instead of squeezing the header above it.
    auto* options_scroll = new QScrollArea(body);
    options_scroll->setObjectName(QStringLiteral("optionsScroll"));
    options_scroll->setFrameShape(QFrame::NoFrame);
    // The card's controls are Tab stops, the card itself is not.
    options_scroll->setFocusPolicy(Qt::NoFocus);
    options_scroll->setWidgetResizable(true);
    options_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    constexpr int kScrollBarWidth = 8;
    options_scroll->setStyleSheet(
        QStringLiteral("#optionsScroll { background: transparent; }"
                       "QScrollBar:vertical { background: %1; width: %3px; border: none; }"
                       "QScrollBar::handle:vertical { background: %2; border-radius: 4px;"
                       " min-height: 24px; }"
                       "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical"
                       " { height: 0; border: none; background: none; }"
                       "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical"
                       " { background: none; }")
            .arg(BG_DARK, SITE_GRAY)
            .arg(kScrollBarWidth));
    options_scroll->viewport()->setAutoFillBackground(false);
    options_panel_ = new OptionsPanel(options, options_scroll);
    options_scroll->setWidget(options_panel_);
    options_panel_->setAutoFillBackground(false);  // setWidget() turns it on: square corners
    // Room for the bar too, so that a card that scrolls keeps its width.
    options_scroll->setMinimumWidth(options_panel_->minimumSizeHint().width() + kScrollBarWidth);
    // A control the keys reach in a card cut short comes into view, wherever the focus came
    // from (the scroll area itself only sees moves that start inside it).
    connect(qApp, &QApplication::focusChanged, options_scroll,
            [options_scroll](QWidget*, QWidget* now) {
                if (now && options_scroll->widget()->isAncestorOf(now))
                    options_scroll->ensureWidgetVisible(now);
            });
    body_grid->addWidget(options_scroll, 0, 1);
    body_grid->setColumnStretch(0, 3);
    body_grid->setColumnStretch(1, 1);
    body_grid->setRowStretch(0, 1);

    grid->addWidget(body, 1, 0);
    grid->setRowStretch(1, 1);
    grid->setColumnStretch(0, 1);
}

QWidget* ContentArea::build_header() {
    auto* header = new QWidget(this);
    header->setMinimumHeight(64);
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(24, 20, 24, 8);
    row->setSpacing(0);

    auto* left = new QVBoxLayout;
    left->setContentsMargins(0, 0, 0, 0);
    left->setSpacing(0);
    lbl_file = make_label(document_name({}, false), 22, true, TXT_LIGHT, header);
    lbl_meta = make_label(document_meta(0, 0.0), 12, false, TXT_MUTED, header);
    lbl_site = make_label(SITE_URL, 9, false, SITE_GRAY, header);
    left->addWidget(lbl_file);
    left->addSpacing(2);
    left->addWidget(lbl_meta);
    left->addSpacing(2);
    left->addWidget(lbl_site);
    row->addLayout(left, 1);

    btn_support = new QPushButton(QStringLiteral("💬 Suporte WhatsApp"), header);
    btn_support->setFont(ui_font(11, true));
    btn_support->setFixedHeight(32);
    btn_support->setCursor(Qt::PointingHandCursor);
    btn_support->setFocusPolicy(Qt::TabFocus);
    // Enter presses it as Space does: outside a dialog a button ignores Enter unless told.
    btn_support->setAutoDefault(true);
    btn_support->setToolTip(SUPPORT_URL);
    btn_support->setStyleSheet(
        QStringLiteral("QPushButton { background: %1; color: %2; border: none;"
                       " border-radius: 6px; padding: 0 14px; }"
                       "QPushButton:hover { background: %3; }")
            .arg(BG_PANEL, ACCENT, BG_CARD));
    row->addSpacing(6);
    row->addWidget(btn_support, 0, Qt::AlignRight | Qt::AlignVCenter);
    row->addSpacing(6);
    connect(btn_support, &QPushButton::clicked, this, &ContentArea::supportClicked);
    return header;
}

QPushButton* ContentArea::tool_button(const QString& text, const QString& fill,
                                      const QString& tip) {
    auto* b = new QPushButton(text);
    b->setFixedSize(36, 32);
    b->setFont(tool_symbol_font(text));
    b->setCursor(Qt::PointingHandCursor);
    b->setFocusPolicy(Qt::TabFocus);
    b->setAutoDefault(true);  // Enter presses it, as above
    b->setToolTip(tip);
    b->setAccessibleName(tip);
    const QString text_color = fill == WARN ? QStringLiteral("#000000") : TXT_LIGHT;
    b->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; border: none;"
                                    " border-radius: 6px; padding: 0; }"
                                    "QPushButton:hover { background: %3; color: %4; }")
                         .arg(fill, text_color, BG_DARK, TXT_LIGHT));
    return b;
}

QWidget* ContentArea::build_list_card(Timeline& timeline) {
    auto* card = new QFrame(this);
    card->setObjectName(QStringLiteral("listCard"));
    card->setStyleSheet(
        QStringLiteral("#listCard { background: %1; border-radius: 12px; }").arg(BG_PANEL));
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* head = new QWidget(card);
    head->setFixedHeight(44 + 12);
    auto* head_row = new QHBoxLayout(head);
    head_row->setContentsMargins(14, 12, 14, 0);
    head_row->setSpacing(2);
    head_row->addWidget(make_label(QStringLiteral("Linha do tempo"), 14, true, TXT_LIGHT, head), 1);

    btn_add = tool_button(QStringLiteral("＋"), INFO, QStringLiteral("Adicionar evento"));
    btn_edit = tool_button(QStringLiteral("✎"), WARN, QStringLiteral("Editar evento"));
    btn_duplicate = tool_button(QStringLiteral("⧉"), BG_CARD, QStringLiteral("Duplicar evento"));
    btn_move_up = tool_button(QStringLiteral("↑"), BG_CARD, QStringLiteral("Mover para cima"));
    btn_move_down = tool_button(QStringLiteral("↓"), BG_CARD, QStringLiteral("Mover para baixo"));
    btn_delete =
        tool_button(QStringLiteral("🗑"), DANGER, QStringLiteral("Excluir selecionados"));
    btn_clear = tool_button(QStringLiteral("🧹"), DANGER, QStringLiteral("Limpar timeline"));
    for (QPushButton* b :
         {btn_add, btn_edit, btn_duplicate, btn_move_up, btn_move_down, btn_delete, btn_clear}) {
        b->setParent(head);
        head_row->addWidget(b);
    }
    column->addWidget(head);

    connect(btn_add, &QPushButton::clicked, this, &ContentArea::addClicked);
    connect(btn_edit, &QPushButton::clicked, this, &ContentArea::editClicked);
    connect(btn_duplicate, &QPushButton::clicked, this, &ContentArea::duplicateClicked);
    connect(btn_move_up, &QPushButton::clicked, this, &ContentArea::moveUpClicked);
    connect(btn_move_down, &QPushButton::clicked, this, &ContentArea::moveDownClicked);
    connect(btn_delete, &QPushButton::clicked, this, &ContentArea::deleteClicked);
    connect(btn_clear, &QPushButton::clicked, this, &ContentArea::clearClicked);

    auto* list_frame = new QFrame(card);
    list_frame->setObjectName(QStringLiteral("listFrame"));
    list_frame->setStyleSheet(
        QStringLiteral("#listFrame { background: %1; border-radius: 8px; }").arg(BG_CARD));
    auto* frame_box = new QVBoxLayout(list_frame);
    // A few pixels inside the frame so that its rounded corners stay visible around the list.
    frame_box->setContentsMargins(4, 4, 2, 4);
    frame_box->setSpacing(0);
    model_ = new TimelineModel(timeline, this);
    tree = new TimelineView(list_frame);
    tree->setAccessibleName(QStringLiteral("Linha do tempo"));
    tree->horizontalHeader()->setAccessibleName(QStringLiteral("Colunas da linha do tempo"));
    tree->setModel(model_);
    frame_box->addWidget(tree);

    auto* frame_pad = new QHBoxLayout;
    frame_pad->setContentsMargins(14, 12, 14, 12);
    frame_pad->addWidget(list_frame);
    column->addLayout(frame_pad, 1);
    return card;
}

ContentArea::~ContentArea() {
    if (document_) {
        document_->remove_observer(*model_);
        document_->remove_observer(*this);
    }
}

void ContentArea::follow(MacroDocument& document) {
    if (document_) return;
    document_ = &document;
    document.add_observer(*model_);
    document.add_observer(*this);
    update_header();
}

void ContentArea::refresh() {
    model_->refresh();
    update_header();
}

void ContentArea::update_header() {
    if (!document_) return;
    const auto [name, meta] = header_texts(*document_);
    set_header(name, meta);
}

std::pair<QString, QString> ContentArea::header_texts(const MacroDocument& document) {
    const auto& file = document.file();
    const QString path = file ? QString::fromStdU16String(file->u16string()) : QString();
    const Timeline& events = document.timeline();
    return {document_name(path, document.dirty()),
            document_meta(events.size(), events.last_time())};
}

void ContentArea::set_header(const QString& name, const QString& meta) {
    lbl_file->setText(name);
    lbl_meta->setText(meta);
}

QString ContentArea::document_name(const QString& current_file, bool dirty) {
    QString name = current_file.isEmpty() ? QStringLiteral("Macro sem título")
                                          : QFileInfo(current_file).fileName();
    if (name.isEmpty()) name = current_file;
    if (dirty) name += QStringLiteral(" •");
    return name;
}

QString ContentArea::document_meta(std::size_t count, double total) {
    return QStringLiteral("%1 eventos • %2 s")
        .arg(QString::number(static_cast<qulonglong>(count)), QString::number(total, 'f', 2));
}

}  // namespace vo::ui
