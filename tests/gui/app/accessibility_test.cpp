// Every control a screen reader can reach has a name it can say: the program's windows are
// walked through Qt's accessibility interfaces, as the screen reader's bridge walks them.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAccessible>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "app_harness.h"
#include "ui/content_area.h"
#include "ui/event_dialog.h"
#include "ui/floating_bar.h"

namespace {

using vo::MacroEvent;

bool is_control(QWidget* w) {
    return qobject_cast<QAbstractButton*>(w) || qobject_cast<QLineEdit*>(w) ||
           qobject_cast<QAbstractItemView*>(w) || qobject_cast<QComboBox*>(w) ||
           qobject_cast<QAbstractSlider*>(w);
}

// The controls of `window` whose accessible name is empty or has no letter in it (a lone
// symbol such as "＋" says nothing to a listener), one a line.
std::string unnamed(QWidget* window) {
    QStringList out;
    QList<QWidget*> all = window->findChildren<QWidget*>();
    all.prepend(window);
    for (QWidget* w : all) {
        if (!is_control(w) || !w->isVisibleTo(window)) continue;
        // A combo box's own list and a scroll area's bars belong to their owner.
        // (Qt puts them in a container of their own inside the area.)
        if (qobject_cast<QAbstractSlider*>(w)) {
            QWidget* up = w->parentWidget();
            if (up && !up->inherits("QAbstractScrollArea")) up = up->parentWidget();
            if (up && up->inherits("QAbstractScrollArea")) continue;
        }
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(w);
        const QString name = face ? face->text(QAccessible::Name) : QString();
        if (!std::any_of(name.cbegin(), name.cend(), [](QChar c) { return c.isLetter(); }))
            out << QStringLiteral("%1 %2 \"%3\"")
                       .arg(QString::fromLatin1(w->metaObject()->className()), w->objectName(),
                            name);
    }
    return out.join(u'\n').toStdString();
}

TEST(Accessibility, EveryControlOfEveryWindowHasAName) {
    vo::test::AppHarness h;
    vo::MacroApp* app = h.start();
    ASSERT_TRUE(h.wait_ready());
    app->show();
    EXPECT_EQ(unnamed(app), "") << "main window";

    app->content_area()->btn_add->click();
    auto* dialog = app->findChild<vo::ui::EventDialog*>();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(unnamed(dialog), "") << "editor";
    dialog->findChild<QPushButton*>(QStringLiteral("btn_cancel"))->click();

    for (auto mode : {vo::ui::FloatingBar::Mode::Record, vo::ui::FloatingBar::Mode::Play}) {
        vo::ui::FloatingBar bar(mode, "medium", std::nullopt);
        bar.show();
        EXPECT_EQ(unnamed(&bar), "") << "floating bar " << bar.mode_name().toStdString();
    }
}

}  // namespace
