#include "ui/loading_splash.h"

#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

#include "ui/palette.h"
#include "ui/widget_helpers.h"

namespace vo::ui {

LoadingSplash::LoadingSplash(QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("splash_frame"));
    setStyleSheet(frame_style(QStringLiteral("splash_frame"), BG_DARK, 0));
    setGeometry(parent->rect());

    auto* center = new QVBoxLayout(this);
    auto* box = new QFrame(this);
    box->setObjectName(QStringLiteral("splash_box"));
    box->setFixedSize(400, 200);
    box->setStyleSheet(frame_style(QStringLiteral("splash_box"), BG_PANEL, 12));
    center->addWidget(box, 0, Qt::AlignCenter);

    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* brand = make_label(QStringLiteral("◈ VANTORIX"), ui_font(22, true), ACCENT, box);
    auto* caption = make_label(QStringLiteral("Carregando módulos e sincronizando ambiente..."),
                               ui_font(12), TXT_MUTED, box);
    progress_ = make_accent_bar(300, box);
    progress_->setObjectName(QStringLiteral("splash_progress"));
    progress_->setValue(300);
    // Paddings of neighbours add up: 5 below the brand and 5 above the caption make 10.
    column->addSpacing(35);
    column->addWidget(brand, 0, Qt::AlignHCenter);
    column->addSpacing(5 + 5);
    column->addWidget(caption, 0, Qt::AlignHCenter);
    column->addSpacing(5 + 15);
    column->addWidget(progress_, 0, Qt::AlignHCenter);
    column->addSpacing(15);
    column->addStretch(1);
    raise();
}

}  // namespace vo::ui
