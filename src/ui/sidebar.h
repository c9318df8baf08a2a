#pragma once

#include <QFrame>

class QLabel;
class QPushButton;

namespace vo::ui {

class SegmentedSelector;

// The fixed-width panel at the left of the main window: brand, record/play/stop, the document
// commands, the floating bar's size selector and the about button. It only shows state and
// reports clicks; the window decides what they do.
class Sidebar : public QFrame {
    Q_OBJECT

public:
    static constexpr int WIDTH = 220;

    explicit Sidebar(QWidget* parent = nullptr);

    // The sidebar button: left-aligned text, 38 px high, rounded, "Segoe UI" 12 bold, hover
    // ACCENT_HOV on an ACCENT fill and BG_DARK on any other; black text when dark_txt.
    static QPushButton* _side_btn(QWidget* parent, const QString& text, const QString& color,
                                  bool dark_txt = false);

    // "●  Gravar (F8)" when idle, "■  Parar (ESC)" while recording.
    void set_recording(bool recording);
    // Chooses the size selector's segment ("Pequeno", "Médio", "Grande") without a signal.
    void set_float_size_label(const QString& label);
    QString float_size_label() const;

    // The selector's labels and the float_size keys (FLOAT_BAR_SIZES): "Pequeno" ↔ "small",
    // "Médio" ↔ "medium", "Grande" ↔ "large". An unknown key or label gives the default size's.
    static QString float_size_label_for(const QString& key);
    static QString float_size_key_for(const QString& label);

    // The about box's title and its text: name and version, a line on the program, the keys.
    static QString about_title();
    static QString about_text();

    static const QString RECORD_IDLE;
    static const QString RECORD_ACTIVE;

    QPushButton* btn_record = nullptr;
    QPushButton* btn_play = nullptr;
    QPushButton* btn_stop = nullptr;
    QPushButton* btn_new = nullptr;
    QPushButton* btn_open = nullptr;
    QPushButton* btn_save = nullptr;
    QPushButton* btn_save_as = nullptr;
    QPushButton* btn_about = nullptr;
    SegmentedSelector* _float_size_seg = nullptr;
    QLabel* lbl_site = nullptr;
    QLabel* lbl_version = nullptr;

signals:
    void recordClicked();
    void playClicked();
    void stopClicked();
    void newClicked();
    void openClicked();
    void saveClicked();
    void saveAsClicked();
    void aboutClicked();
    // The user chose another size; label is the segment's text.
    void floatSizeChanged(const QString& label);
};

}  // namespace vo::ui
