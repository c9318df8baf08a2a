#include "ui/options_panel.h"

#include <QLabel>
#include <QProgressBar>
#include <QSlider>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <optional>

#include "model/number_text.h"
#include "ui/accent_check_box.h"
#include "ui/palette.h"
#include "ui/spin_row.h"
#include "ui/widget_helpers.h"

namespace vo::ui {
namespace {}  // namespace

OptionsPanel::OptionsPanel(Options& options, QWidget* parent) : QFrame(parent), options_(options) {
    setObjectName(QStringLiteral("optionsCard"));
    setStyleSheet(
        QStringLiteral("#optionsCard { background: %1; border-radius: 12px; }").arg(BG_PANEL));

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 8);
    column->setSpacing(0);
    constexpr int PAD = 18;

    add_padded(column, make_label(QStringLiteral("Reprodução"), 14, true, TXT_LIGHT, this), PAD, 14,
               PAD, 6);

    spin_loops = _spin_row(this, QStringLiteral("Repetições"), option_row(&Options::loops));
    add_padded(column, spin_loops, PAD, 4, PAD, 4);

    chk_infinite_loop = bind_check(QStringLiteral("Loop infinito"), options_.infinite_loop);
    add_padded(column, chk_infinite_loop, PAD, 4, PAD, 4);

    add_padded(column, make_label(QStringLiteral("Velocidade"), 11, false, TXT_MUTED, this), PAD,
               10, PAD, 0);
    lbl_speed = make_label(speed_text(1.0), 13, true, ACCENT, this);
    add_padded(column, lbl_speed, PAD, 0, PAD, 0);

    slider_speed = new QSlider(Qt::Horizontal, this);
    slider_speed->setRange(SPEED_MIN, SPEED_MAX);
    slider_speed->setSingleStep(slider_units(SPEED, SPEED.step));
    slider_speed->setPageStep(slider_units(SPEED, SPEED.page_step));
    slider_speed->setCursor(Qt::PointingHandCursor);
    slider_speed->setAccessibleName(QStringLiteral("Velocidade"));
    slider_speed->setFixedHeight(20);
    slider_speed->setStyleSheet(
        QStringLiteral("QSlider { background: transparent; }"
                       "QSlider::groove:horizontal { height: 6px; border-radius: 3px;"
                       " background: %1; }"
                       "QSlider::sub-page:horizontal { height: 6px; border-radius: 3px;"
                       " background: %2; }"
                       "QSlider::handle:horizontal { width: 16px; height: 16px; margin: -5px 0;"
                       " border-radius: 8px; background: %2; }"
                       "QSlider::handle:horizontal:hover { background: %3; }")
            .arg(BG_CARD, ACCENT, ACCENT_HOV));
    add_padded(column, slider_speed, PAD, 2, PAD, 6);
    connect(slider_speed, &QSlider::valueChanged, this, [this](int units) {
        const double speed = units / double(SPEED_SCALE);
        options_.speed.set_real(speed);
        lbl_speed->setText(speed_text(speed));
    });
    show_speed(options_.speed.text());
    const int speed_id = options_.speed.subscribe([this](const std::string& text) {
        QMetaObject::invokeMethod(
            this, [this, text] { show_speed(text); }, Qt::AutoConnection);
    });
    unsubscribe_.push_back([this, speed_id] { options_.speed.unsubscribe(speed_id); });

    spin_loop_delay =
        _spin_row(this, QStringLiteral("Pausa entre loops (s)"), option_row(&Options::loop_delay));
    add_padded(column, spin_loop_delay, PAD, 4, PAD, 4);

    chk_wait_for_screen = bind_check(QStringLiteral("Esperar a tela"), options_.wait_for_screen);
    chk_wait_for_screen->setToolTip(
        QStringLiteral("Grava a tela em volta de cada clique e, ao reproduzir, espera que ela "
                       "volte a ficar assim antes de clicar"));
    add_padded(column, chk_wait_for_screen, PAD, 4, PAD, 2);
    spin_screen_wait = _spin_row(this, QStringLiteral("Esperar no máximo (s)"),
                                 option_row(&Options::screen_wait_limit));
    add_padded(column, spin_screen_wait, PAD, 2, PAD, 2);
    chk_follow_window = bind_check(QStringLiteral("Seguir a janela"), options_.follow_window);
    chk_follow_window->setToolTip(
        QStringLiteral("Clica no mesmo lugar da janela gravada, mesmo que ela tenha mudado de "
                       "lugar"));
    add_padded(column, chk_follow_window, PAD, 2, PAD, 2);
    chk_pause_on_input = bind_check(QStringLiteral("Pausar se eu mexer"), options_.pause_on_input);
    chk_pause_on_input->setToolTip(
        QStringLiteral("Pausa a reprodução quando você mexe o mouse, clica ou usa o teclado"));
    add_padded(column, chk_pause_on_input, PAD, 2, PAD, 4);

    add_padded(column, separator(this), 14, 14, 14, 14);

    add_padded(column, make_label(QStringLiteral("Gravação"), 14, true, TXT_LIGHT, this), PAD, 0,
               PAD, 6);
    chk_record_move =
        bind_check(QStringLiteral("Capturar movimentos do mouse"), options_.record_move);
    add_padded(column, chk_record_move, PAD, 3, PAD, 3);
    chk_record_scroll =
        bind_check(QStringLiteral("Capturar rolagem (scroll)"), options_.record_scroll);
    add_padded(column, chk_record_scroll, PAD, 3, PAD, 3);
    chk_ignore_hotkeys =
        bind_check(QStringLiteral("Ignorar teclas de atalho"), options_.ignore_hotkeys);
    add_padded(column, chk_ignore_hotkeys, PAD, 3, PAD, 3);

    add_padded(column, separator(this), 14, 14, 14, 14);

    add_padded(column, make_label(QStringLiteral("Progresso"), 14, true, TXT_LIGHT, this), PAD, 0,
               PAD, 0);
    progress = new QProgressBar(this);
    progress->setRange(0, PROGRESS_STEPS);
    progress->setValue(0);
    progress->setTextVisible(false);
    progress->setFixedHeight(8);
    progress->setStyleSheet(
        QStringLiteral("QProgressBar { background: %1; border: none; border-radius: 4px; }"
                       "QProgressBar::chunk { background: %2; border-radius: 4px; }")
            .arg(BG_CARD, ACCENT));
    add_padded(column, progress, PAD, 8, PAD, 8);
    lbl_progress = make_label(QStringLiteral("—"), 11, false, TXT_MUTED, this);
    // The pass count may be any 64-bit number: the text wraps rather than widen the card.
    lbl_progress->setWordWrap(true);
    add_padded(column, lbl_progress, PAD, 0, PAD, 0);

    column->addStretch(1);
}

OptionsPanel::~OptionsPanel() {
    for (auto& unsubscribe : unsubscribe_) unsubscribe();
}

SpinRow* OptionsPanel::_spin_row(QWidget* parent, const QString& label, const OptionRow& setting) {
    return new SpinRow(label, options_.*setting.number, setting, parent);
}

AccentCheckBox* OptionsPanel::bind_check(const QString& text, BoolOption& option) {
    auto* box = new AccentCheckBox(text, this);
    box->setFont(ui_font(11));
    box->setChecked(option.get());
    connect(box, &QCheckBox::toggled, this, [&option](bool on) { option.set(on); });
    const int id = option.subscribe([this, box](bool on) {
        QMetaObject::invokeMethod(
            this, [box, on] { box->setChecked(on); }, Qt::AutoConnection);
    });
    unsubscribe_.push_back([&option, id] { option.unsubscribe(id); });
    return box;
}

void OptionsPanel::show_speed(const std::string& text) {
    const std::optional<double> parsed = parse_real_text(text);
    if (!parsed) return;  // nothing sensible to show: keep the last value
    const double speed = *parsed;
    {
        // Move the handle without writing the rounded value back into the option.
        const QSignalBlocker block(slider_speed);
        const double units = std::clamp(speed * SPEED_SCALE, double(SPEED_MIN), double(SPEED_MAX));
        slider_speed->setValue(static_cast<int>(std::lround(units)));
    }
    lbl_speed->setText(speed_text(speed));
}

void OptionsPanel::set_progress(double fraction, const QString& text) {
    if (!(fraction >= 0.0)) fraction = 0.0;  // also NaN
    fraction = std::min(fraction, 1.0);
    progress->setValue(static_cast<int>(std::lround(fraction * PROGRESS_STEPS)));
    lbl_progress->setText(text);
}

double OptionsPanel::progress_fraction() const {
    return static_cast<double>(progress->value()) / PROGRESS_STEPS;
}

QString OptionsPanel::speed_text(double speed) {
    // A settings file may hold any speed (up to 1e308): from a billion on, the one decimal goes
    // to the exponent form, so the read-out never widens the card.
    const char form = std::abs(speed) < 1e9 ? 'f' : 'e';
    return QString::number(speed, form, 1) + QStringLiteral("×");
}

}  // namespace vo::ui
