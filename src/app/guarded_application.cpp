#include "app/guarded_application.h"

#include <QPalette>
#include <cstdlib>
#include <exception>
#include <iostream>

#include "ui/focus_ring.h"
#include "ui/palette.h"
#include "ui/quiet_focus_style.h"

namespace vo {

namespace {

QtMessageHandler previous_handler = nullptr;

void no_gui_handler(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type != QtFatalMsg) {
        if (previous_handler) previous_handler(type, context, message);
        return;
    }
    const QString reason = message.section(QLatin1Char('\n'), 0, 0).trimmed();
    std::cout << "ERRO FATAL CAPTURADO: não foi possível iniciar a interface gráfica (não há "
                 "tela disponível ou o plug-in de plataforma não carrega): "
              << reason.toStdString() << std::endl;
    std::cerr << message.toStdString() << std::endl;
    // Qt's state is half built: leave without running destructors.
    std::_Exit(1);
}

}  // namespace

std::unique_ptr<GuardedApplication> GuardedApplication::start(int& argc, char** argv) {
    previous_handler = qInstallMessageHandler(no_gui_handler);
    auto app = std::make_unique<GuardedApplication>(argc, argv);
    qInstallMessageHandler(previous_handler);
    return app;
}

GuardedApplication::GuardedApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool GuardedApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
        std::cerr << "Erro em um tratador de evento: " << e.what() << std::endl;
    } catch (...) {
        std::cerr << "Erro desconhecido em um tratador de evento." << std::endl;
    }
    return false;
}

void GuardedApplication::apply_dark_appearance(QApplication& app) {
    app.setStyle(new ui::QuietFocusStyle);
    const QColor blue(QStringLiteral("#1F6AA5"));
    QPalette p;
    p.setColor(QPalette::Window, QColor(ui::BG_DARK));
    p.setColor(QPalette::WindowText, QColor(ui::TXT_LIGHT));
    p.setColor(QPalette::Base, QColor(ui::BG_CARD));
    p.setColor(QPalette::AlternateBase, QColor(ui::BG_PANEL));
    p.setColor(QPalette::Text, QColor(ui::TXT_LIGHT));
    p.setColor(QPalette::Button, QColor(ui::BG_CARD));
    p.setColor(QPalette::ButtonText, QColor(ui::TXT_LIGHT));
    p.setColor(QPalette::ToolTipBase, QColor(ui::BG_PANEL));
    p.setColor(QPalette::ToolTipText, QColor(ui::TXT_LIGHT));
    p.setColor(QPalette::PlaceholderText, QColor(ui::TXT_MUTED));
    p.setColor(QPalette::Highlight, blue);
    p.setColor(QPalette::HighlightedText, Qt::white);
    p.setColor(QPalette::Link, blue);
    p.setColor(QPalette::BrightText, QColor(ui::DANGER));
    p.setColor(QPalette::Disabled, QPalette::Text, QColor(ui::TXT_MUTED));
    p.setColor(QPalette::Disabled, QPalette::WindowText, QColor(ui::TXT_MUTED));
    p.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(ui::TXT_MUTED));
    app.setPalette(p);
    app.setFont(ui::ui_font(10));
    new ui::FocusRing(&app);
}

}  // namespace vo
