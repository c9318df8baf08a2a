#pragma once

#include <QFont>
#include <QSize>
#include <QString>

class QLabel;
class QProgressBar;
class QWidget;

namespace vo {

// Small builders shared by the loading popup, the splash and the status bar.

// The size of the primary screen (1920x1080 when there is none).
QSize primary_screen_size();

// Style sheet of a text in `color` on a transparent background.
QString label_style(const QString& color);
// Style sheet of the QFrame named `name`: fill, no border, corner radius.
QString frame_style(const QString& name, const QString& fill, int radius);

QLabel* make_label(const QString& text, const QFont& font, const QString& color, QWidget* parent);
// An accent-coloured bar `width` px wide and 8 px high counting thousandths (0 to 1000).
QProgressBar* make_accent_bar(int width, QWidget* parent);

}  // namespace vo
