#pragma once

#include <QString>
#include <QWidget>
#include <vector>

#include "ui/prompts.h"

namespace vo::test {

// Prompts that answer nothing and remember every box that was asked for.
class RecordingPrompts : public ui::Prompts {
public:
    struct Box {
        QString kind, title, text;
        QWidget* parent;
    };

    bool ask_yes_no(QWidget* parent, const QString& title, const QString& text) override {
        boxes.push_back({QStringLiteral("yes_no"), title, text, parent});
        return false;
    }
    Answer ask_yes_no_cancel(QWidget* parent, const QString& title, const QString& text) override {
        boxes.push_back({QStringLiteral("yes_no_cancel"), title, text, parent});
        return Answer::Cancel;
    }
    void info(QWidget* parent, const QString& title, const QString& text) override {
        boxes.push_back({QStringLiteral("info"), title, text, parent});
    }
    void error(QWidget* parent, const QString& title, const QString& text) override {
        boxes.push_back({QStringLiteral("error"), title, text, parent});
    }
    std::optional<QString> open_path(QWidget*, const QString&, const QString&,
                                     const QString&) override {
        return std::nullopt;
    }
    std::optional<QString> save_path(QWidget*, const QString&, const QString&, const QString&,
                                     const QString&) override {
        return std::nullopt;
    }

    std::vector<Box> boxes;
};

}  // namespace vo::test
