#include "app/qt_prompts.h"

#include "app/native_file_dialogs.h"

#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QTreeView>

namespace vo {

namespace {

void show_box(QWidget* parent, QMessageBox::Icon icon, const QString& title, const QString& text) {
    QMessageBox box(icon, title, text, QMessageBox::NoButton, parent);
    box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    box.exec();
}

// The patterns of a filter such as "Todos os arquivos (*.*)", with "*.*" read as every file, as
// the platform the filters were written for reads it (Qt's own dialog would hide names without
// a dot).
QStringList filter_patterns(const QString& filter) {
    static const QRegularExpression in_brackets(QStringLiteral("\\(([^()]*)\\)\\s*$"));
    const QRegularExpressionMatch m = in_brackets.match(filter);
    QStringList patterns = (m.hasMatch() ? m.captured(1) : filter).split(u' ', Qt::SkipEmptyParts);
    for (QString& p : patterns) {
        if (p == QStringLiteral("*.*")) p = QStringLiteral("*");
    }
    return patterns;
}

void list_every_file_for_star_dot_star(QFileDialog& dialog) {
    auto apply = [&dialog](const QString& filter) {
        if (auto* files = dialog.findChild<QFileSystemModel*>()) {
            files->setNameFilters(filter_patterns(filter));
        }
    };
    // Qt sets its own patterns first, then reports the choice.
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, apply);
    apply(dialog.selectedNameFilter());
}

// Qt sizes the detail view's columns for English samples ("10/29/81 02:02PM"); Portuguese
// types, dates and headers need more, so each folder listed fits them to what they show.
void fit_detail_columns(QFileDialog& dialog) {
    auto* view = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
    auto* files = dialog.findChild<QFileSystemModel*>();
    if (!view || !files) return;
    QObject::connect(files, &QFileSystemModel::directoryLoaded, view, [view] {
        // The name column keeps the room Qt gives it: a long name would push the rest away.
        for (int c = 1; c < view->header()->count(); ++c) view->resizeColumnToContents(c);
    });
}

}  // namespace

QtPrompts::QtPrompts(FileDialogs dialogs)
    : native_(dialogs == FileDialogs::Platform && platform_has_native_file_dialogs()) {}

std::optional<QString> QtPrompts::run_file_dialog(QFileDialog& dialog) const {
    dialog.setOption(QFileDialog::DontUseNativeDialog, !native_);
    if (!native_) {
        list_every_file_for_star_dot_star(dialog);
        fit_detail_columns(dialog);
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return std::nullopt;
    }
    return dialog.selectedFiles().constFirst();
}

bool QtPrompts::ask_yes_no(QWidget* parent, const QString& title, const QString& text) {
    QMessageBox box(QMessageBox::Question, title, text, QMessageBox::NoButton, parent);
    QPushButton* yes = box.addButton(QStringLiteral("Sim"), QMessageBox::YesRole);
    QPushButton* no = box.addButton(QStringLiteral("Não"), QMessageBox::NoRole);
    box.setDefaultButton(yes);
    box.setEscapeButton(no);
    box.exec();
    return box.clickedButton() == yes;
}

ui::Prompts::Answer QtPrompts::ask_yes_no_cancel(QWidget* parent, const QString& title,
                                                 const QString& text) {
    QMessageBox box(QMessageBox::Question, title, text, QMessageBox::NoButton, parent);
    QPushButton* yes = box.addButton(QStringLiteral("Sim"), QMessageBox::YesRole);
    QPushButton* no = box.addButton(QStringLiteral("Não"), QMessageBox::NoRole);
    QPushButton* cancel = box.addButton(QStringLiteral("Cancelar"), QMessageBox::RejectRole);
    box.setDefaultButton(yes);
    box.setEscapeButton(cancel);
    box.exec();
    if (box.clickedButton() == yes) {
        return Answer::Yes;
    }
    if (box.clickedButton() == no) {
        return Answer::No;
    }
    return Answer::Cancel;
}

void QtPrompts::info(QWidget* parent, const QString& title, const QString& text) {
    show_box(parent, QMessageBox::Information, title, text);
}

void QtPrompts::error(QWidget* parent, const QString& title, const QString& text) {
    show_box(parent, QMessageBox::Critical, title, text);
}

std::optional<QString> QtPrompts::open_path(QWidget* parent, const QString& title,
                                            const QString& dir, const QString& filters) {
    QFileDialog dialog(parent, title, dir, filters);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    return run_file_dialog(dialog);
}

std::optional<QString> QtPrompts::save_path(QWidget* parent, const QString& title,
                                            const QString& dir, const QString& filters,
                                            const QString& default_suffix) {
    QFileDialog dialog(parent, title, dir, filters);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(default_suffix);
    return run_file_dialog(dialog);
}

}  // namespace vo
