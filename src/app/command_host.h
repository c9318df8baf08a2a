#pragma once

#include <QString>

#include "ui/palette.h"

class QWidget;

namespace vo {

namespace ui {
class ContentArea;
class Prompts;
}  // namespace ui

// What the document and list commands use of the main window.
class CommandHost {
public:
    // The window the boxes and dialogs belong to.
    virtual QWidget* host_window() = 0;
    virtual ui::Prompts& prompts() = 0;
    // The list, its header and the options; null until the window is built.
    virtual ui::ContentArea* content_area() = 0;
    // A recording or a playback runs.
    virtual bool busy() const = 0;
    // A file is being read or written: nothing may change the document meanwhile.
    virtual bool file_busy() const = 0;
    // Posts a change of the status line; any thread.
    virtual void set_status(const QString& text, const QString& color) = 0;

    // True, with a status message, while a file is read or written.
    bool refuse_while_file_busy() {
        if (!file_busy()) return false;
        set_status(QStringLiteral("Aguarde: o arquivo ainda está sendo lido ou salvo."), ui::WARN);
        return true;
    }

    // Shows a box or a dialog. Its event loop goes on running the action pump, which drops its
    // play and record words meanwhile.
    template <typename Show>
    auto in_box(Show&& show) {
        struct Open {
            int& count;
            explicit Open(int& c) : count(++c) {}
            ~Open() { --count; }
        } open{questions_open_};
        return show();
    }
    bool question_open() const { return questions_open_ > 0; }

protected:
    ~CommandHost() = default;

private:
    int questions_open_ = 0;
};

}  // namespace vo
