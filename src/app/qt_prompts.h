#pragma once

#include "ui/prompts.h"

namespace vo {

// Qt's message boxes with Portuguese buttons, and Qt's own file dialogs (never the native or
// portal ones, so they behave the same everywhere, headless included).
class QtPrompts final : public ui::Prompts {
public:
    bool ask_yes_no(QWidget* parent, const QString& title, const QString& text) override;
    Answer ask_yes_no_cancel(QWidget* parent, const QString& title, const QString& text) override;
    void info(QWidget* parent, const QString& title, const QString& text) override;
    void error(QWidget* parent, const QString& title, const QString& text) override;
    std::optional<QString> open_path(QWidget* parent, const QString& title,
                                     const QString& filters) override;
    std::optional<QString> save_path(QWidget* parent, const QString& title, const QString& filters,
                                     const QString& default_suffix) override;
};

}  // namespace vo
