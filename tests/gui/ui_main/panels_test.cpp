#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalSpy>
#include <QTest>

#include "document/macro_document.h"
#include "model/float_bar_size.h"
#include "ui/accent_check_box.h"
#include "ui/app_links.h"
#include "ui/content_area.h"
#include "ui/options_panel.h"
#include "ui/segmented_selector.h"
#include "ui/sidebar.h"
#include "ui/spin_row.h"
#include "ui/timeline_model.h"
#include "ui/timeline_view.h"

namespace vo::ui {
namespace {

TEST(SidebarTest, RecordCaptionFollowsTheRecording) {
    Sidebar bar;
    EXPECT_EQ(bar.btn_record->text(), "●  Gravar (F8)");
    bar.set_recording(true);
    EXPECT_EQ(bar.btn_record->text(), "■  Parar (ESC)");
    bar.set_recording(false);
    EXPECT_EQ(bar.btn_record->text(), "●  Gravar (F8)");
}

TEST(SidebarTest, ButtonsHaveTheirTextsAndReportClicks) {
    Sidebar bar;
    bar.resize(Sidebar::WIDTH, 900);
    bar.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&bar));
    EXPECT_EQ(bar.width(), Sidebar::WIDTH);
    EXPECT_EQ(bar.minimumWidth(), Sidebar::WIDTH);
    EXPECT_EQ(bar.maximumWidth(), Sidebar::WIDTH);

    struct Row {
        QPushButton* button;
        const char* text;
        void (Sidebar::*signal)();
    };
    const Row rows[] = {
        {bar.btn_record, "●  Gravar (F8)", &Sidebar::recordClicked},
        {bar.btn_play, "▶  Reproduzir (F9)", &Sidebar::playClicked},
        {bar.btn_stop, "■  Parar (ESC)", &Sidebar::stopClicked},
        {bar.btn_new, "📄  Novo", &Sidebar::newClicked},
        {bar.btn_open, "📂  Abrir…", &Sidebar::openClicked},
        {bar.btn_save, "💾  Salvar", &Sidebar::saveClicked},
        {bar.btn_save_as, "💾  Salvar como…", &Sidebar::saveAsClicked},
        {bar.btn_about, "ℹ  Sobre", &Sidebar::aboutClicked},
    };
    int previous_bottom = -1;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(row.button->text(), QString::fromUtf8(row.text));
        EXPECT_EQ(row.button->height(), 38);
        EXPECT_EQ(row.button->width(), Sidebar::WIDTH - 2 * 14);
        EXPECT_GT(row.button->y(), previous_bottom) << "top to bottom in this order";
        previous_bottom = row.button->geometry().bottom();
        QSignalSpy spy(&bar, row.signal);
        QTest::mouseClick(row.button, Qt::LeftButton);
        EXPECT_EQ(spy.count(), 1);
    }
    EXPECT_EQ(bar.lbl_version->text(), "v3.0");
    EXPECT_GT(bar.lbl_version->y(), bar.btn_about->geometry().bottom());
    EXPECT_EQ(bar.lbl_site->text(), site_url_without_scheme());
    EXPECT_FALSE(bar.lbl_site->text().contains("://"));
}

TEST(SidebarTest, SizeLabelsAndKeys) {
    const std::pair<const char*, const char*> pairs[] = {
        {"small", "Pequeno"}, {"medium", "Médio"}, {"large", "Grande"}};
    for (auto [key, label] : pairs) {
        EXPECT_EQ(Sidebar::float_size_label_for(key), QString::fromUtf8(label));
        EXPECT_EQ(Sidebar::float_size_key_for(QString::fromUtf8(label)), key);
    }
    EXPECT_EQ(Sidebar::float_size_label_for("huge"), "Médio");
    EXPECT_EQ(Sidebar::float_size_key_for("Enorme"), "medium");
}

TEST(SidebarTest, SizeSelectorReportsOnlyUserChanges) {
    Sidebar bar;
    EXPECT_EQ(bar.float_size_label(), "Médio") << "the default size until the settings say";
    QSignalSpy spy(&bar, &Sidebar::floatSizeChanged);
    bar.set_float_size_label("Pequeno");
    bar.set_float_size_label("Médio");
    EXPECT_EQ(bar.float_size_label(), "Médio");
    EXPECT_EQ(spy.count(), 0) << "setting it from code is silent";

    QTest::mouseClick(bar._float_size_seg->button("Grande"), Qt::LeftButton);
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0).toString(), "Grande");
    EXPECT_EQ(bar.float_size_label(), "Grande");
    EXPECT_FALSE(bar._float_size_seg->button("Médio")->isChecked());

    QTest::mouseClick(bar._float_size_seg->button("Grande"), Qt::LeftButton);
    EXPECT_EQ(spy.count(), 1) << "the chosen segment stays chosen and says nothing";
    EXPECT_TRUE(bar._float_size_seg->button("Grande")->isChecked());

    bar.set_float_size_label("Enorme");
    EXPECT_EQ(bar.float_size_label(), "");
    QTest::mouseClick(bar._float_size_seg->button("Pequeno"), Qt::LeftButton);
    ASSERT_EQ(spy.count(), 2);
    EXPECT_EQ(spy.at(1).at(0).toString(), "Pequeno");
}

// A segment per size of the table, left to right in its order, each naming its key.
TEST(SidebarTest, TheSelectorHasASegmentForEachBarSize) {
    Sidebar bar;
    bar.show();
    int previous_right = -1;
    for (const FloatBarSizeName& size : FLOAT_BAR_SIZES) {
        const QString label = QString::fromUtf8(size.label.data(), qsizetype(size.label.size()));
        const QString key = QString::fromUtf8(size.key.data(), qsizetype(size.key.size()));
        SCOPED_TRACE(key.toStdString());
        QAbstractButton* segment = bar._float_size_seg->button(label);
        ASSERT_NE(segment, nullptr);
        EXPECT_GT(segment->x(), previous_right);
        previous_right = segment->geometry().right();
        EXPECT_EQ(Sidebar::float_size_key_for(label), key);
        EXPECT_EQ(Sidebar::float_size_label_for(key), label);
    }
    EXPECT_EQ(bar._float_size_seg->findChildren<QAbstractButton*>().size(),
              qsizetype(FLOAT_BAR_SIZES.size()));
}

TEST(SidebarTest, AboutBoxListsTheKeys) {
    EXPECT_EQ(Sidebar::about_title(), "Sobre Vantorix Ostrelo Pro");
    EXPECT_EQ(Sidebar::about_text(),
              "Vantorix Ostrelo Pro  v3.0\n\nGravador e reprodutor de macros premium.\n"
              "Teclas: F8 gravar • F9 reproduzir • ESC parar.\n"
              "Na janela: Ctrl+N novo • Ctrl+O abrir • Ctrl+S salvar • Ctrl+Shift+S salvar como • "
              "Ctrl+Z desfazer • Ctrl+Y ou Ctrl+Shift+Z refazer • Ins adicionar • Enter editar • "
              "Del excluir • Ctrl+D duplicar • Alt+↑/↓ mover • Ctrl+A selecionar tudo.");
}

TEST(ContentAreaTest, HeaderTexts) {
    struct Row {
        const char* file;
        bool dirty;
        const char* shown;
    };
    const Row rows[] = {
        {"", false, "Macro sem título"},
        {"", true, "Macro sem título •"},
        {"/home/ana/macros/login.json", false, "login.json"},
        {"/home/ana/macros/login.json", true, "login.json •"},
        {"C:/Users/ana/Área de trabalho/teste.json", false, "teste.json"},
    };
    for (const Row& r : rows)
        EXPECT_EQ(ContentArea::document_name(QString::fromUtf8(r.file), r.dirty),
                  QString::fromUtf8(r.shown));
    EXPECT_EQ(ContentArea::document_meta(0, 0.0), "0 eventos • 0.00 s");
    EXPECT_EQ(ContentArea::document_meta(50, 12.5), "50 eventos • 12.50 s");
    EXPECT_EQ(ContentArea::document_meta(1000000, 3600.004), "1000000 eventos • 3600.00 s");
}

// Following a document, the header and the list show each of its changes with no call from
// outside: an edit, a file name, a save, an undo; a document that goes first leaves nothing told.
TEST(ContentAreaTest, TheHeaderAndTheListFollowTheDocument) {
    MacroDocument doc;
    Options options;
    {
        ContentArea area(doc.timeline(), options);
        area.follow(doc);
        const auto header = [&] {
            return std::make_pair(area.lbl_file->text(), area.lbl_meta->text());
        };
        EXPECT_EQ(header(), std::make_pair(QStringLiteral("Macro sem título"),
                                           QStringLiteral("0 eventos • 0.00 s")));
        doc.append(MacroEvent::move(1.5, 1, 1));
        EXPECT_EQ(header(), std::make_pair(QStringLiteral("Macro sem título •"),
                                           QStringLiteral("1 eventos • 1.50 s")));
        EXPECT_EQ(area.model()->rowCount(), 1);
        doc.name_file("/tmp/pasta/x.json");
        EXPECT_EQ(header().first, QStringLiteral("x.json •"));
        doc.saved_to("/tmp/pasta/x.json", doc.history().revision());
        EXPECT_EQ(header().first, QStringLiteral("x.json"));
        ASSERT_TRUE(doc.undo());
        EXPECT_EQ(header(),
                  std::make_pair(QStringLiteral("x.json •"), QStringLiteral("0 eventos • 0.00 s")));
        EXPECT_EQ(area.model()->rowCount(), 0);
        EXPECT_EQ(area.header_texts(doc), header());
    }
    doc.append(MacroEvent::move(2.0, 2, 2));  // the area is gone: nobody to tell
    EXPECT_EQ(doc.timeline().size(), 1u);
}

TEST(ContentAreaTest, StartsAsANewDocumentAndReportsClicks) {
    Timeline timeline;
    Options options;
    ContentArea area(timeline, options);
    area.resize(980, 620);
    area.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&area));

    EXPECT_EQ(area.lbl_file->text(), "Macro sem título");
    EXPECT_EQ(area.lbl_meta->text(), "0 eventos • 0.00 s");
    EXPECT_EQ(area.lbl_site->text(), SITE_URL);
    area.set_header("a.json •", "3 eventos • 2.25 s");
    EXPECT_EQ(area.lbl_file->text(), "a.json •");
    EXPECT_EQ(area.lbl_meta->text(), "3 eventos • 2.25 s");

    EXPECT_EQ(area.view(), area.tree);
    EXPECT_EQ(area.tree->model(), area.model());
    EXPECT_NE(area.options_panel(), nullptr);
    // The list card takes the larger share of the body, the options card sits to its right.
    EXPECT_GT(area.tree->width(), 2 * area.options_panel()->width() - 100);
    EXPECT_GT(area.options_panel()->mapTo(&area, QPoint(0, 0)).x(),
              area.tree->mapTo(&area, QPoint(area.tree->width(), 0)).x());

    struct Row {
        QPushButton* button;
        const char* text;
        void (ContentArea::*signal)();
    };
    const Row rows[] = {
        {area.btn_support, "💬 Suporte WhatsApp", &ContentArea::supportClicked},
        {area.btn_add, "＋", &ContentArea::addClicked},
        {area.btn_edit, "✎", &ContentArea::editClicked},
        {area.btn_duplicate, "⧉", &ContentArea::duplicateClicked},
        {area.btn_move_up, "↑", &ContentArea::moveUpClicked},
        {area.btn_move_down, "↓", &ContentArea::moveDownClicked},
        {area.btn_delete, "🗑", &ContentArea::deleteClicked},
        {area.btn_clear, "🧹", &ContentArea::clearClicked},
    };
    int previous_x = -1;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(row.button->text(), QString::fromUtf8(row.text));
        if (row.button != area.btn_support) {
            EXPECT_EQ(row.button->size(), QSize(36, 32));
            EXPECT_GT(row.button->x(), previous_x) << "left to right in this order";
            previous_x = row.button->x();
        }
        QSignalSpy spy(&area, row.signal);
        QTest::mouseClick(row.button, Qt::LeftButton);
        EXPECT_EQ(spy.count(), 1);
    }
}

TEST(ContentAreaTest, ListShowsTheTimelineAfterRefresh) {
    Timeline timeline;
    Options options;
    ContentArea area(timeline, options);
    for (int i = 0; i < 50; ++i) timeline.append(MacroEvent::move(i * 0.1, i, i));
    area.model()->refresh();
    EXPECT_EQ(area.tree->model()->rowCount(), 50);
    EXPECT_EQ(area.tree->model()->index(49, 0).data().toString(), "50");
}

// On a screen too short for the options card, a control the keys reach in it is scrolled into
// view, whichever way the focus came in.
TEST(ContentAreaTest, KeysScrollTheOptionsCardToTheFocusedControl) {
    Timeline timeline;
    Options options;
    ContentArea area(timeline, options);
    area.resize(900, 300);
    area.show();
    QApplication::setActiveWindow(&area);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&area));
    OptionsPanel* card = area.options_panel();
    auto* scroll = qobject_cast<QScrollArea*>(card->parentWidget()->parentWidget());
    ASSERT_TRUE(scroll);
    ASSERT_GT(card->height(), scroll->viewport()->height()) << "the card is cut short";
    auto in_view = [scroll](QWidget* w) {
        const QRect r(w->mapTo(scroll->viewport(), QPoint(0, 0)), w->size());
        return scroll->viewport()->rect().contains(r);
    };
    ASSERT_FALSE(in_view(card->chk_ignore_hotkeys));
    // Shift+Tab from the first control of the window goes round to the card's last one.
    area.btn_support->setFocus(Qt::TabFocusReason);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    ASSERT_EQ(QApplication::focusWidget(), card->chk_ignore_hotkeys);
    EXPECT_TRUE(in_view(card->chk_ignore_hotkeys));
    // And Tab from the list into the card's first one.
    area.tree->setFocus(Qt::TabFocusReason);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), card->spin_loops->entry);
    EXPECT_TRUE(in_view(card->spin_loops->entry));
}

}  // namespace
}  // namespace vo::ui

namespace vo::ui {
namespace {

// The height of the ink a button's text leaves, drawn in its own font and device pixel ratio.
int ink_height(QPushButton* b, qreal dpr) {
    QImage img((b->size() * dpr) * 2, QImage::Format_ARGB32_Premultiplied);
    img.setDevicePixelRatio(dpr);
    img.fill(Qt::transparent);
    {
        QPainter p(&img);
        p.setFont(b->font());
        p.setPen(Qt::white);
        p.drawText(QRect(QPoint(0, 0), b->size() * 2), Qt::AlignCenter, b->text());
    }
    int top = img.height(), bottom = -1;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (qAlpha(img.pixel(x, y)) > 96) {
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    return bottom < top ? 0 : bottom - top + 1;
}

// The toolbar's symbols come out about the same size as one another at every scale.
TEST(ContentAreaTest, ToolbarSymbolsMatchTheirNeighbours) {
    Timeline timeline;
    Options options;
    ContentArea area(timeline, options);
    const std::vector<QPushButton*> tools = {
        area.btn_add,       area.btn_edit,   area.btn_duplicate, area.btn_move_up,
        area.btn_move_down, area.btn_delete, area.btn_clear};
    for (qreal dpr : {1.0, 1.5, 2.0}) {
        std::vector<int> heights;
        for (QPushButton* b : tools) heights.push_back(ink_height(b, dpr));
        const int tallest = *std::max_element(heights.begin(), heights.end());
        for (std::size_t i = 0; i < tools.size(); ++i)
            EXPECT_GE(heights[i] * 10, tallest * 6)
                << tools[i]->text().toStdString() << " at " << dpr << ": " << heights[i]
                << " px against " << tallest;
    }
}

}  // namespace
}  // namespace vo::ui
