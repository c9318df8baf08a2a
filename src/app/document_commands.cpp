#include "app/document_commands.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <memory>
#include <utility>

#include "app/command_host.h"
#include "app/list_commands.h"
#include "storage/macro_file.h"
#include "ui/palette.h"
#include "ui/prompts.h"

namespace vo {

using namespace vo::ui;

namespace {

const QString kMacroFilter = QStringLiteral("Vantorix Macro (*.json)");
const QString kOpenFilters = QStringLiteral("Vantorix Macro (*.json);;Todos os arquivos (*.*)");

std::filesystem::path to_path(const QString& text) {
    return std::filesystem::path(text.toStdU16String());
}

QString file_name(const std::filesystem::path& path) {
    return QString::fromStdU16String(path.filename().u16string());
}

QString error_text(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("Erro desconhecido.");
    }
}

}  // namespace

DocumentCommands::DocumentCommands(CommandHost& host, MacroDocument& document, ListCommands& list)
    : host_(host), document_(document), list_(list) {}

QString DocumentCommands::dialog_dir() const {
    if (!last_dir_.isEmpty()) return last_dir_;
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return !documents.isEmpty() && QDir(documents).exists() ? documents : QDir::homePath();
}

void DocumentCommands::remember_dir(const std::filesystem::path& file) {
    last_dir_ = QFileInfo(QString::fromStdU16String(file.u16string())).absolutePath();
}

bool DocumentCommands::refuse_while_busy(const QString& before) {
    if (host_.refuse_while_file_busy()) return true;
    if (!host_.busy()) return false;
    host_.set_status(QStringLiteral("Pare a gravação/reprodução antes de %1.").arg(before), WARN);
    return true;
}

bool DocumentCommands::confirm_discard(const QString& title) {
    if (!document_.dirty() || document_.timeline().size() == 0) return true;
    return host_.in_box([&] {
        return host_.prompts().ask_yes_no(host_.host_window(), title,
                                          QStringLiteral("Descartar alterações não salvas?"));
    });
}

void DocumentCommands::new_macro() {
    const QString before = QStringLiteral("criar um novo macro");
    if (refuse_while_busy(before)) return;
    if (!confirm_discard(QStringLiteral("Novo macro")) || refuse_while_busy(before)) return;
    document_.start_new();
    host_.set_status(QStringLiteral("Novo macro criado."), TXT_MUTED);
}

void DocumentCommands::load_macro() {
    const QString before = QStringLiteral("abrir um macro");
    if (refuse_while_busy(before)) return;
    if (!confirm_discard(QStringLiteral("Abrir"))) return;
    const auto chosen = host_.in_box([this] {
        return host_.prompts().open_path(host_.host_window(), QStringLiteral("Abrir macro"),
                                         dialog_dir(), kOpenFilters);
    });
    if (!chosen || refuse_while_busy(before)) return;
    read_file(to_path(*chosen));
}

void DocumentCommands::open_file(const std::filesystem::path& path, OpenDone done) {
    const QString before = QStringLiteral("abrir um macro");
    if (refuse_while_busy(before) || !confirm_discard(QStringLiteral("Abrir")) ||
        refuse_while_busy(before)) {
        if (done) done(Opened::Declined, {});
        return;
    }
    read_file(path, std::move(done));
}

void DocumentCommands::read_file(const std::filesystem::path& path, OpenDone done) {
    auto loaded = std::make_shared<EventList>();
    opening_ = true;
    job_.start(
        QStringLiteral("Abrindo %1…").arg(file_name(path)),
        [path, loaded](FileProgress& progress) { *loaded = read_macro_file(path, &progress); },
        [this, path, loaded, done = std::move(done)](std::exception_ptr error) {
            opening_ = false;
            auto after = std::exchange(after_open_, nullptr);
            if (error) {
                const QString text = error_text(error);
                host_.prompts().error(host_.host_window(), QStringLiteral("Erro ao abrir"), text);
                if (done) done(Opened::Failed, text);
                return;
            }
            const auto count = loaded->size();
            remember_dir(path);
            document_.open(std::move(*loaded), path, list_.selection());
            host_.set_status(
                QStringLiteral("Carregado: %1  (%2 eventos)").arg(file_name(path)).arg(count),
                ACCENT);
            if (after) after();
            if (done) done(Opened::Yes, {});
        });
}

void DocumentCommands::save_macro() {
    if (refuse_while_busy(QStringLiteral("salvar"))) return;
    if (!document_.file()) {
        save_macro_as();
        return;
    }
    _write_file(*document_.file());
}

void DocumentCommands::save_macro_as() {
    if (refuse_while_busy(QStringLiteral("salvar"))) return;
    if (document_.timeline().size() == 0) {
        host_.prompts().info(host_.host_window(), QStringLiteral("Salvar"),
                             QStringLiteral("Não há eventos para salvar."));
        return;
    }
    const auto chosen = host_.in_box([this] {
        return host_.prompts().save_path(host_.host_window(), QStringLiteral("Salvar macro"),
                                         dialog_dir(), kMacroFilter, QStringLiteral("json"));
    });
    if (!chosen || refuse_while_busy(QStringLiteral("salvar"))) return;
    // The chosen name holds from now on, even when the write fails (the header says so); the
    // macro counts as saved under it only once it is written there.
    const std::filesystem::path path = to_path(*chosen);
    document_.name_file(path);
    _write_file(path);
}

void DocumentCommands::_write_file(const std::filesystem::path& path) {
    // Nothing changes the list while the job runs (every edit is refused, and a recording
    // installs a list of its own), so the thread reads it as it stands.
    const Timeline::ListRef list = document_.timeline().current();
    const std::uint64_t revision = document_.history().revision();
    job_.start(
        QStringLiteral("Salvando %1…").arg(file_name(path)),
        [path, list](FileProgress& progress) { write_macro_file(path, *list, &progress); },
        [this, path, revision](std::exception_ptr error) {
            if (error) {
                host_.set_status(QStringLiteral("Erro ao salvar: %1").arg(file_name(path)), DANGER);
                host_.prompts().error(host_.host_window(), QStringLiteral("Erro ao salvar"),
                                      error_text(error));
                return;
            }
            remember_dir(path);
            document_.saved_to(path, revision);
            host_.set_status(QStringLiteral("Salvo: %1").arg(file_name(path)), ACCENT);
        });
}

}  // namespace vo
