#pragma once

#include "ui/prompts.h"

class QFileDialog;

namespace vo {

// Qt's message boxes with Portuguese buttons, and file dialogs: the platform's own where it has
// them (Windows), Qt's elsewhere. Tests ask for Qt's, which they can drive.
class QtPrompts final : public ui::Prompts {
public:
    enum class FileDialogs { Platform, Qt };
    explicit QtPrompts(FileDialogs dialogs = FileDialogs::Platform);

    bool ask_yes_no(QWidget* parent, const QString& title, const QString& text) override;
    Answer ask_yes_no_cancel(QWidget* parent, const QString& title, const QString& text) override;
    void info(QWidget* parent, const QString& title, const QString& text) override;
    void error(QWidget* parent, const QString& title, const QString& text) override;
    std::optional<QString> open_path(QWidget* parent, const QString& title, const QString& dir,
                                     const QString& filters) override;
    std::optional<QString> save_path(QWidget* parent, const QString& title, const QString& dir,
                                     const QString& filters,
                                     const QString& default_suffix) override;

private:
    std::optional<QString> run_file_dialog(QFileDialog& dialog) const;

    bool native_;
};

}  // namespace vo
