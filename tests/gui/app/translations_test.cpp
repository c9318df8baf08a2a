// Qt's own texts in Brazilian Portuguese: where the catalogue is looked for, and what the file
// dialogs the program opens then read.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLibraryInfo>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include "app/qt_prompts.h"
#include "app/qt_translations.h"

namespace {

using vo::QtTranslations;

const QString kSystemDir = QLibraryInfo::path(QLibraryInfo::TranslationsPath);

// The folder the program would load the catalogue from, or empty where none has it (a test
// program under Wine sits outside the deployed folder; Debian has it with qt6-translations-l10n).
QString catalogue_dir() {
    for (const QString& dir : QtTranslations::search_dirs())
        if (QFile::exists(dir + "/qtbase_pt_BR.qm")) return dir;
    return {};
}
const char* const kNoCatalogue = "no qtbase_pt_BR.qm beside this program nor in Qt's folder";

TEST(QtTranslations, LooksBesideTheProgramFirstThenInQtsFolder) {
    EXPECT_EQ(QtTranslations::search_dirs(),
              (QStringList{QCoreApplication::applicationDirPath() + "/translations", kSystemDir}));
}

TEST(QtTranslations, LoadsFromTheFirstFolderThatHasTheCatalogue) {
    QTemporaryDir empty, beside;
    ASSERT_TRUE(empty.isValid() && beside.isValid());
    const QString source = catalogue_dir();
    if (source.isEmpty()) GTEST_SKIP() << kNoCatalogue;
    const QString system = source + "/qtbase_pt_BR.qm";
    const QString copy = beside.filePath("qtbase_pt_BR.qm");
    ASSERT_TRUE(QFile::copy(system, copy));

    struct Case {
        QStringList dirs;
        QString loaded;
    } const cases[] = {
        {{beside.path(), source}, copy},
        {{empty.path(), source}, system},
        {{empty.path()}, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dirs.join(", ").toStdString());
        EXPECT_EQ(QtTranslations::install(*qApp, c.dirs), c.loaded);
    }
}

// Opens the program's save dialog, reads its texts once it shows and cancels it.
struct DialogTexts {
    QString look_in, file_name, file_type;
    QStringList buttons;
};

DialogTexts save_dialog_texts() {
    DialogTexts texts;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog) return;
        auto label = [&](const char* name) {
            auto* l = dialog->findChild<QLabel*>(QString::fromLatin1(name));
            return l ? l->text() : QString();
        };
        texts.look_in = label("lookInLabel");
        texts.file_name = label("fileNameLabel");
        texts.file_type = label("fileTypeLabel");
        for (QAbstractButton* b : dialog->findChild<QDialogButtonBox*>()->buttons())
            texts.buttons << b->text();
        dialog->reject();
    });
    vo::QtPrompts prompts{vo::QtPrompts::FileDialogs::Qt};
    prompts.save_path(nullptr, "Salvar macro", QString(), "Vantorix Macro (*.json)", "json");
    return texts;
}

TEST(QtTranslations, TheFileDialogsReadInPortuguese) {
    if (catalogue_dir().isEmpty()) GTEST_SKIP() << kNoCatalogue;
    ASSERT_FALSE(QtTranslations::install(*qApp).isEmpty());
    const DialogTexts texts = save_dialog_texts();
    EXPECT_EQ(texts.look_in.toStdString(), "Procurar em:");
    EXPECT_EQ(texts.file_name.toStdString(), "&Nome do arquivo:");
    EXPECT_EQ(texts.file_type.toStdString(), "Arquivos do tipo:");
    EXPECT_EQ(texts.buttons.join("|").toStdString(), "&Salvar|Cancelar");
    // The question asked before a file is replaced.
    EXPECT_EQ(
        QCoreApplication::translate("QFileDialog", "%1 already exists.\nDo you want to replace it?")
            .toStdString(),
        "%1 já existe.\nDeseja substituí-la?");
}

// Qt 6 asks for the file type names under a context of their own; the catalogue keeps them
// where Qt 5 did.
TEST(QtTranslations, TheFileTypeNamesReadInPortuguese) {
    if (catalogue_dir().isEmpty()) GTEST_SKIP() << kNoCatalogue;
    ASSERT_FALSE(QtTranslations::install(*qApp).isEmpty());
    const char* const kContext = "QAbstractFileIconProvider";
    EXPECT_EQ(QCoreApplication::translate(kContext, "Folder", "All other platforms").toStdString(),
              "Pasta");
    EXPECT_EQ(QCoreApplication::translate(kContext, "Drive").toStdString(), "Unidade");
    EXPECT_EQ(QCoreApplication::translate(kContext, "Unknown").toStdString(), "Desconhecido");
    // Texts the catalogue has no entry for stay as they are.
    EXPECT_EQ(QCoreApplication::translate(kContext, "Nada disso").toStdString(), "Nada disso");
}

}  // namespace
