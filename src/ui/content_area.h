#pragma once

#include <QFrame>
#include <cstddef>
#include <utility>

#include "document/document_observer.h"

#include "model/options.h"
#include "model/timeline.h"

class QLabel;
class QPushButton;

namespace vo {
class MacroDocument;
}

namespace vo::ui {

class OptionsPanel;
class TimelineModel;
class TimelineView;

// The main window's right-hand side: the document header, the "Linha do tempo" card with its
// toolbar and list, and the options card. It shows the timeline and reports clicks; once it
// follows a document, the list and the header change with it.
class ContentArea : public QFrame, private DocumentObserver {
    Q_OBJECT

public:
    ContentArea(Timeline& timeline, Options& options, QWidget* parent = nullptr);
    ~ContentArea() override;

    // From now on the list and the header show each change of this document, which must be the
    // one whose timeline the area shows, and outlive the area.
    void follow(MacroDocument& document);
    // Shows the timeline and the header afresh (after a change the document did not make).
    void refresh();
    // Sets the header to the followed document's texts.
    void update_header();

    void set_header(const QString& name, const QString& meta);
    // The header's two texts for a document: its name (with " •" when dirty) and the summary.
    static std::pair<QString, QString> header_texts(const MacroDocument& document);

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

    // DocumentObserver: the header follows every change.
    void rows_inserted(const RowRanges&) override { update_header(); }
    void rows_removed(const RowRanges&) override { update_header(); }
    void rows_changed(std::size_t, std::size_t) override { update_header(); }
    void list_reset() override { update_header(); }
    void state_changed() override { update_header(); }

    TimelineModel* model_ = nullptr;
    OptionsPanel* options_panel_ = nullptr;
    MacroDocument* document_ = nullptr;
};

}  // namespace vo::ui
