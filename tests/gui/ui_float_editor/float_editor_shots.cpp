// Renders the floating bar (both modes, every size) and the editor (a click and a key record)
// to PNG files in the given directory, for looking at them.
#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QTimer>
#include <cstdio>

#include "ui/event_dialog.h"
#include "ui/float_sizes.h"
#include "ui/floating_bar.h"
#include "ui/prompts.h"

namespace {

class NoPrompts : public vo::ui::Prompts {
public:
    bool ask_yes_no(QWidget*, const QString&, const QString&) override { return false; }
    Answer ask_yes_no_cancel(QWidget*, const QString&, const QString&) override {
        return Answer::Cancel;
    }
    void info(QWidget*, const QString&, const QString&) override {}
    void error(QWidget*, const QString&, const QString&) override {}
    std::optional<QString> open_path(QWidget*, const QString&, const QString&,
                                     const QString&) override {
        return {};
    }
    std::optional<QString> save_path(QWidget*, const QString&, const QString&, const QString&,
                                     const QString&) override {
        return {};
    }
};

bool save(QWidget& w, const QString& path) {
    QApplication::processEvents();
    const bool ok = w.grab().save(path);
    std::printf("%s %s\n", ok ? "wrote" : "FAILED", qPrintable(path));
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QDir out(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("."));
    bool ok = true;
    using vo::ui::FloatingBar;
    for (const auto& entry : vo::ui::FLOAT_SIZES) {
        const QString key =
            QString::fromUtf8(entry.key.data(), static_cast<qsizetype>(entry.key.size()));
        for (auto mode : {FloatingBar::Mode::Record, FloatingBar::Mode::Play}) {
            FloatingBar bar(mode, entry.key, std::nullopt);
            if (mode == FloatingBar::Mode::Play) bar.set_count(QStringLiteral("2/3"));
            bar.show();
            ok &= save(
                bar, out.filePath(QStringLiteral("floating-%1-%2.png").arg(bar.mode_name(), key)));
        }
    }

    QWidget owner;
    NoPrompts prompts;
    auto keep = [](vo::MacroEvent) { return true; };
    {
        vo::ui::EventDialog dlg(&owner, vo::MacroEvent::click(1.25, 640, 360, "left", true), keep,
                                prompts);
        dlg.show();
        ok &= save(dlg, out.filePath(QStringLiteral("editor-click.png")));
    }
    {
        vo::ui::EventDialog dlg(&owner, vo::MacroEvent::key(vo::EventType::KeyPress, 2.5, "Key.f8"),
                                keep, prompts);
        dlg.show();
        ok &= save(dlg, out.filePath(QStringLiteral("editor-key.png")));
    }
    return ok ? 0 : 1;
}
