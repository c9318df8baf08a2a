#include "ui/status_bar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>

#include "ui/app_links.h"
#include "ui/palette.h"
#include "ui/widget_helpers.h"

namespace vo::ui {

StatusBar::StatusBar(QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("statusbar"));
    setFixedHeight(28);
    setStyleSheet(frame_style(QStringLiteral("statusbar"), BG_PANEL, 0));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    lbl_status = make_label(QStringLiteral("Inicializando..."), ui_font(11), TXT_MUTED, this);
    lbl_status->setObjectName(QStringLiteral("lbl_status"));
    lbl_status->setContentsMargins(14, 0, 14, 0);
    lbl_status->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    lbl_progress = make_label(QString(), ui_font(11), TXT_MUTED, this);
    lbl_progress->setObjectName(QStringLiteral("lbl_progress"));
    lbl_progress->setContentsMargins(0, 0, 8, 0);
    lbl_progress->setAccessibleName(QStringLiteral("Progresso do arquivo"));
    progress = new QProgressBar(this);
    progress->setObjectName(QStringLiteral("file_progress"));
    progress->setRange(0, 100);
    progress->setAccessibleName(QStringLiteral("Progresso do arquivo"));
    // The percentage is written beside the bar: no text colour reads on both of its halves.
    progress->setTextVisible(false);
    progress->setFixedSize(140, 8);
    progress->setStyleSheet(
        QStringLiteral("QProgressBar { background: %1; border: none; border-radius: 4px; }"
                       "QProgressBar::chunk { background: %2; border-radius: 4px; }")
            .arg(BG_CARD, ACCENT));
    hide_progress();

    lbl_hotkeys = make_label(QStringLiteral("F8: Gravar   F9: Reproduzir   ESC: Parar"),
                             ui_font(11), TXT_MUTED, this);
    lbl_hotkeys->setObjectName(QStringLiteral("lbl_hotkeys"));
    lbl_hotkeys->setContentsMargins(14, 0, 14, 0);

    auto* site = make_label(SITE_URL, ui_font(9), SITE_GRAY, this);
    site->setObjectName(QStringLiteral("lbl_site"));
    site->setContentsMargins(0, 0, 4, 0);

    row->addWidget(lbl_status, 1);
    row->addWidget(lbl_progress);
    row->addWidget(progress);
    row->addWidget(lbl_hotkeys);
    row->addWidget(site);
}

void StatusBar::set_status(const QString& text, const QString& color) {
    lbl_status->setText(text);
    lbl_status->setStyleSheet(label_style(color));
}

void StatusBar::show_progress(const QString& caption, double fraction) {
    const int percent = static_cast<int>(fraction * 100.0);
    lbl_progress->setText(QStringLiteral("%1 %2%").arg(caption).arg(percent));
    progress->setValue(percent);
    lbl_progress->show();
    progress->show();
}

void StatusBar::hide_progress() {
    lbl_progress->hide();
    progress->hide();
}

}  // namespace vo::ui
