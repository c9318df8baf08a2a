// Renders the sidebar and the content area, as the main window lays them out, to PNG files:
// ui_main_shots <output directory>. Idle, with a 50-record timeline, with rows selected, and
// during a playback.
#include <QApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QPixmap>
#include <QTimer>
#include <cstdio>

#include "ui/content_area.h"
#include "ui/options_panel.h"
#include "ui/palette.h"
#include "ui/sidebar.h"
#include "ui/timeline_model.h"
#include "ui/timeline_view.h"

using namespace vo;
using namespace vo::ui;

namespace {

void fill(Timeline& timeline) {
    double t = 0.0;
    const char* keys[] = {"o", "l", "á", "Key.enter", "Key.shift", "ç"};
    for (int i = 0; i < 50; ++i) {
        t += 0.137 + (i % 5) * 0.05;
        switch (i % 6) {
            case 0:
                timeline.append(MacroEvent::move(t, 400 + i * 7, 300 + i * 3));
                break;
            case 1:
                timeline.append(MacroEvent::click(t, 400 + i * 7, 300 + i * 3, "left", true));
                break;
            case 2:
                timeline.append(MacroEvent::click(t, 400 + i * 7, 300 + i * 3, "left", false));
                break;
            case 3:
                timeline.append(MacroEvent::scroll(t, 640, 480, 0, -1));
                break;
            case 4:
                timeline.append(MacroEvent::key(EventType::KeyPress, t, keys[i % 6]));
                break;
            default:
                timeline.append(MacroEvent::key(EventType::KeyRelease, t, keys[(i - 1) % 6]));
                break;
        }
    }
}

bool save(QWidget& window, const QString& dir, const char* name) {
    window.repaint();
    QApplication::processEvents();
    const QString path = QDir(dir).filePath(QString::fromUtf8(name));
    const bool ok = window.grab().save(path);
    std::printf("%s %s\n", ok ? "wrote" : "FAILED", qPrintable(path));
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QString dir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    QDir().mkpath(dir);

    Timeline timeline;
    Options options;
    QWidget window;
    window.setWindowTitle(QStringLiteral("Vantorix Ostrelo Pro"));
    window.setStyleSheet(QStringLiteral("background: %1;").arg(BG_DARK));
    auto* row = new QHBoxLayout(&window);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    auto* sidebar = new Sidebar(&window);
    auto* content = new ContentArea(timeline, options, &window);
    row->addWidget(sidebar);
    row->addWidget(content, 1);
    sidebar->set_float_size_label(QStringLiteral("Médio"));
    window.resize(1200, 620);
    window.show();
    QApplication::processEvents();

    bool ok = save(window, dir, "ui-idle.png");

    fill(timeline);
    content->model()->refresh();
    content->set_header(QStringLiteral("formulario.json"),
                        ContentArea::document_meta(timeline.size(), timeline.last_time()));
    ok &= save(window, dir, "ui-timeline.png");

    TimelineView* view = content->tree;
    QItemSelectionModel* sm = view->selectionModel();
    const auto rows = QItemSelectionModel::Select | QItemSelectionModel::Rows;
    sm->select(content->model()->index(2, 0), rows);
    sm->select(QItemSelection(content->model()->index(5, 0), content->model()->index(7, 3)), rows);
    sm->select(content->model()->index(10, 0), rows);
    view->setFocus();
    content->set_header(QStringLiteral("formulario.json •"),
                        ContentArea::document_meta(timeline.size(), timeline.last_time()));
    ok &= save(window, dir, "ui-selected.png");

    sm->clearSelection();
    options.loops.set_int(3);
    options.speed.set_real(2.5);
    options.record_move.set(true);
    content->options_panel()->set_progress(21.0 / 50.0, QStringLiteral("Evento 21/50 — Loop 2/3"));
    ok &= save(window, dir, "ui-playing.png");

    sidebar->set_recording(true);
    ok &= save(window, dir, "ui-recording.png");
    return ok ? 0 : 1;
}
