#pragma once

#include <QFrame>
#include <cstddef>

#include "model/options.h"
#include "model/timeline.h"

class QLabel;
class QPushButton;

namespace vo::ui {

class OptionsPanel;
class TimelineModel;
class TimelineView;

// The main window's right-hand side: the document header, the "Linha do tempo" card with its
// toolbar and list, and the options card. It shows the timeline and reports clicks; the window
// runs the commands and calls refresh() and set_header() after them.
class ContentArea : public QFrame {
    Q_OBJECT

public:
    ContentArea(Timeline& timeline, Options& options, QWidget* parent = nullptr);

    void set_header(const QString& name, const QString& meta);

    // The header's texts: the file's base name, or "Macro sem título", plus " •" when dirty;
    // "{n} eventos • {total:.2f} s".
    static QString document_name(const QString& current_file, bool dirty);
    static QString document_meta(std::size_t count, double total);

    TimelineView* view() const { return tree; }
    TimelineModel* model() const { return model_; }
    OptionsPanel* options_panel() const { return options_panel_; }

    QLabel* lbl_file = nullptr;
    QLabel* lbl_meta = nullptr;
    QLabel* lbl_site = nullptr;
    QPushButton* btn_support = nullptr;
    QPushButton* btn_add = nullptr;
    QPushButton* btn_edit = nullptr;
    QPushButton* btn_duplicate = nullptr;
    QPushButton* btn_move_up = nullptr;
    QPushButton* btn_move_down = nullptr;
    QPushButton* btn_delete = nullptr;
    QPushButton* btn_clear = nullptr;
    TimelineView* tree = nullptr;

signals:
    void supportClicked();
    void addClicked();
    void editClicked();
    void duplicateClicked();
    void moveUpClicked();
    void moveDownClicked();
    void deleteClicked();
    void clearClicked();

private:
    QWidget* build_header();
    QWidget* build_list_card(Timeline& timeline);
    QPushButton* tool_button(const QString& text, const QString& fill, const QString& tip);

    TimelineModel* model_ = nullptr;
    OptionsPanel* options_panel_ = nullptr;
};

}  // namespace vo::ui
