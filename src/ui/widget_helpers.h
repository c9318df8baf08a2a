#pragma once

#include <QFont>
#include <QRect>
#include <QSize>
#include <QString>

class QFrame;
class QLabel;
class QProgressBar;
class QVBoxLayout;
class QWidget;

namespace vo::ui {

// Small builders shared by the windows and panels.

// The size of the primary screen (1920x1080 when there is none).
QSize primary_screen_size();
// The part of the primary screen windows may use (without task bars), or an empty rectangle.
QRect primary_screen_available();

// Style sheet of a text in `color` on a transparent background.
QString label_style(const QString& color);
// Style sheet of the QFrame named `name`: fill, no border, corner radius.
QString frame_style(const QString& name, const QString& fill, int radius);

QLabel* make_label(const QString& text, const QFont& font, const QString& color, QWidget* parent);
// A label in ui_font(size, bold).
QLabel* make_label(const QString& text, int size, bool bold, const QString& color, QWidget* parent);
// A 1 px line in the card colour.
QFrame* separator(QWidget* parent);
// Adds w to the column with margins around it.
void add_padded(QVBoxLayout* column, QWidget* w, int left, int top, int right, int bottom);
// An accent-coloured bar `width` px wide and 8 px high counting thousandths (0 to 1000).
QProgressBar* make_accent_bar(int width, QWidget* parent);

}  // namespace vo::ui
