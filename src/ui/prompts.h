#pragma once

#include <QString>
#include <optional>

class QWidget;

namespace vo::ui {

// Message boxes and file dialogs. The program uses the Qt boxes; tests script the answers.
class Prompts {
public:
    enum class Answer { Yes, No, Cancel };

    Prompts() = default;
    Prompts(const Prompts&) = delete;
    Prompts& operator=(const Prompts&) = delete;
    virtual ~Prompts() = default;

    virtual bool ask_yes_no(QWidget* parent, const QString& title, const QString& text) = 0;
    virtual Answer ask_yes_no_cancel(QWidget* parent, const QString& title,
                                     const QString& text) = 0;
    virtual void info(QWidget* parent, const QString& title, const QString& text) = 0;
    virtual void error(QWidget* parent, const QString& title, const QString& text) = 0;
    // A path to open or to save to; nullopt when the user cancels. The dialog starts in `dir`;
    // `filters` is in Qt's form ("Vantorix Macro (*.json);;Todos os arquivos (*.*)");
    // `default_suffix` is added to a name typed without one.
    virtual std::optional<QString> open_path(QWidget* parent, const QString& title,
                                             const QString& dir, const QString& filters) = 0;
    virtual std::optional<QString> save_path(QWidget* parent, const QString& title,
                                             const QString& dir, const QString& filters,
                                             const QString& default_suffix) = 0;
};

}  // namespace vo::ui
