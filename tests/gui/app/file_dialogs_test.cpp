// The file dialogs the program opens, driven as a user drives them: the type filters, the file
// they hand back.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <functional>

#include "app/native_file_dialogs.h"
#include "app/qt_prompts.h"
#include "app/qt_translations.h"

namespace {

// The folder holding Qt's Portuguese catalogue, or empty where none has it.
QString catalogue_dir() {
    for (const QString& d : vo::QtTranslations::search_dirs())
        if (QFile::exists(d + "/qtbase_pt_BR.qm")) return d;
    return {};
}

const QString kFilters = QStringLiteral("Vantorix Macro (*.json);;Todos os arquivos (*.*)");

// A folder with a macro, a text file and a file without a dot.
class FileDialogs : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        for (const char* name : {"macro.json", "LEIAME", "notas.txt"}) {
            QFile f(dir.filePath(QString::fromLatin1(name)));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        }
    }

    // Qt's dialogs open where the last one was left, so the test takes them to its folder
    // first. A box the dialog raises on the way (a missing file, say) is closed, and so is the
    // dialog if the test left it open: a failing test must not hang.
    void when_shown(std::function<void(QFileDialog*)> act) {
        QTimer::singleShot(0, [this, act] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            ASSERT_TRUE(dialog);
            QTimer boxes;
            QObject::connect(&boxes, &QTimer::timeout, [dialog] {
                QWidget* top = QApplication::activeModalWidget();
                if (auto* box = qobject_cast<QMessageBox*>(top)) {
                    ADD_FAILURE() << "unexpected box: " << box->text().toStdString();
                    box->reject();
                }
            });
            boxes.start(100);
            opened_in = dialog->directory().absolutePath();
            dialog->setDirectory(dir.path());
            act(dialog);
            if (dialog->isVisible()) dialog->reject();
        });
    }

    // The names the dialog lists once it shows `expected` or, failing that, after a while: the
    // folder is read in the background.
    static QStringList listed(QFileDialog* dialog, const QStringList& expected) {
        auto* view = dialog->findChild<QListView*>(QStringLiteral("listView"));
        QStringList names;
        if (!view) return names;
        auto read = [&] {
            names.clear();
            for (int r = 0; r < view->model()->rowCount(view->rootIndex()); ++r)
                names << view->model()->index(r, 0, view->rootIndex()).data().toString();
            names.sort();
            return names == expected;
        };
        if (!QTest::qWaitFor(read, 5000)) read();
        return names;
    }

    // Chooses the filter by keyboard, as a user would.
    static void choose_next_filter(QFileDialog* dialog) {
        auto* types = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
        ASSERT_TRUE(types);
        types->setFocus();
        QTest::keyClick(types, Qt::Key_Down);
    }

    QTemporaryDir dir;
    QString opened_in;  // the folder the dialog showed first
    vo::QtPrompts prompts{vo::QtPrompts::FileDialogs::Qt};
};

TEST_F(FileDialogs, AllFilesListsEveryFileAndOpensOneWithoutADot) {
    QStringList as_macros, as_all;
    QString filter_label;
    when_shown([&](QFileDialog* dialog) {
        as_macros = listed(dialog, {"macro.json"});
        choose_next_filter(dialog);
        filter_label = dialog->selectedNameFilter();
        as_all = listed(dialog, {"LEIAME", "macro.json", "notas.txt"});
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        name->setText("LEIAME");
        QTest::keyClick(name, Qt::Key_Return);
    });
    const auto chosen = prompts.open_path(nullptr, "Abrir macro", QString(), kFilters);

    EXPECT_EQ(as_macros, QStringList{"macro.json"});
    EXPECT_EQ(filter_label, "Todos os arquivos (*.*)");  // the label as given
    EXPECT_EQ(as_all, (QStringList{"LEIAME", "macro.json", "notas.txt"}));
    ASSERT_TRUE(chosen);
    EXPECT_EQ(*chosen, dir.filePath("LEIAME"));
}

TEST_F(FileDialogs, SavingAddsTheDefaultExtension) {
    when_shown([](QFileDialog* dialog) {
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        name->setText("minha macro");
        QTest::keyClick(name, Qt::Key_Return);
    });
    const auto chosen =
        prompts.save_path(nullptr, "Salvar macro", QString(), "Vantorix Macro (*.json)", "json");
    ASSERT_TRUE(chosen);
    EXPECT_EQ(*chosen, dir.filePath("minha macro.json"));
}

// What the detail view shows in a column, and the room it has for it.
struct ColumnSeen {
    QStringList texts;
    int widest_text = 0;  // with the item's text margins
    int width = 0;
    int header_needs = 0, header_width = 0;
};

TEST_F(FileDialogs, TheDetailViewReadsInPortugueseWithItsColumnsWhole) {
    if (catalogue_dir().isEmpty()) GTEST_SKIP() << "no qtbase_pt_BR.qm";
    ASSERT_FALSE(vo::QtTranslations::install(*qApp).isEmpty());
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("Documentos")));
    std::vector<ColumnSeen> columns(4);
    QStringList names;
    when_shown([&](QFileDialog* dialog) {
        auto* view = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
        ASSERT_TRUE(view);
        const QAbstractItemModel* model = view->model();
        const int margin =
            view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1;
        auto read = [&] {
            names.clear();
            bool whole = true;
            for (int c = 1; c < 4; ++c) {
                ColumnSeen& seen = columns[c];
                seen = ColumnSeen{};
                seen.width = view->columnWidth(c);
                seen.header_needs = view->header()->sectionSizeHint(c);
                seen.header_width = view->header()->sectionSize(c);
                for (int r = 0; r < model->rowCount(view->rootIndex()); ++r) {
                    const QModelIndex at = model->index(r, c, view->rootIndex());
                    if (c == 1) names << model->index(r, 0, view->rootIndex()).data().toString();
                    seen.texts << at.data().toString();
                    seen.widest_text = std::max(
                        seen.widest_text,
                        view->fontMetrics().horizontalAdvance(at.data().toString()) + 2 * margin);
                }
                whole = whole && seen.widest_text <= seen.width &&
                        seen.header_needs <= seen.header_width;
            }
            return names == QStringList{"Documentos", "macro.json"} && whole;
        };
        if (!QTest::qWaitFor(read, 5000)) read();
        dialog->reject();
    });
    prompts.open_path(nullptr, "Abrir macro", QString(), kFilters);

    ASSERT_EQ(names, (QStringList{"Documentos", "macro.json"}));
    // Qt names a folder the way the system's file manager does: "File Folder" on Windows.
#ifdef _WIN32
    EXPECT_EQ(columns[2].texts.value(0).toStdString(), "Pasta de arquivos");
#else
    EXPECT_EQ(columns[2].texts.value(0).toStdString(), "Pasta");
#endif
    for (int c = 1; c < 4; ++c) {
        SCOPED_TRACE(columns[c].texts.join(" | ").toStdString());
        EXPECT_LE(columns[c].widest_text, columns[c].width) << "column " << c;
        EXPECT_LE(columns[c].header_needs, columns[c].header_width) << "header " << c;
    }
}

// Where the platform has no dialogs of its own, the program's default is Qt's dialog too.
TEST_F(FileDialogs, ThePlatformChoiceIsQtsDialogWhereThereIsNoOther) {
    if (vo::platform_has_native_file_dialogs())
        GTEST_SKIP() << "the system's dialog cannot be driven";
    bool qt_dialog = false;
    when_shown([&](QFileDialog* dialog) {
        qt_dialog = dialog->testOption(QFileDialog::DontUseNativeDialog);
        dialog->reject();
    });
    vo::QtPrompts platform;
    EXPECT_FALSE(platform.open_path(nullptr, "Abrir macro", QString(), kFilters));
    EXPECT_TRUE(qt_dialog);
}

// Last: under Wine, a dialog started in a given folder changes the type names the detail-view
// test above reads in the dialogs after it.
TEST_F(FileDialogs, BothDialogsStartInTheFolderTheyAreGiven) {
    const QString start = QDir(dir.path()).absoluteFilePath(QStringLiteral("início"));
    ASSERT_TRUE(QDir().mkpath(start));
    when_shown([](QFileDialog* dialog) { dialog->reject(); });
    prompts.open_path(nullptr, "Abrir macro", start, kFilters);
    EXPECT_EQ(opened_in, start);
    opened_in.clear();
    when_shown([](QFileDialog* dialog) { dialog->reject(); });
    prompts.save_path(nullptr, "Salvar macro", start, "Vantorix Macro (*.json)", "json");
    EXPECT_EQ(opened_in, start);
}

}  // namespace
