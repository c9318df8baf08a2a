#include "app/app_settings.h"

#include <QDir>

#include "app/floating_bar_control.h"
#include "storage/home_directory.h"
#include "storage/settings_file.h"

namespace vo {

AppSettings::AppSettings(std::filesystem::path file, Options& options, FloatingBarControl& bar,
                         std::function<bool()> may_write)
    : file_(std::move(file)), options_(options), bar_(bar), may_write_(std::move(may_write)) {}

std::filesystem::path AppSettings::home_folder(const std::filesystem::path& given) {
    if (!given.empty()) return given;
    // $HOME alone would send the file to the root of the file system where that is unset.
    if (auto home = user_home_directory(); !home.empty()) return home;
    return std::filesystem::path(QDir::homePath().toStdU16String());
}

void AppSettings::load() {
    FloatBarSettings bar{.size = bar_.float_size, .pos = bar_.float_pos};
    writable_ = load_settings(file_, options_, bar);
    bar_.float_pos = bar.pos;
    bar_.float_size = bar.size;  // a known size from the file, else the one it had
}

void AppSettings::save() {
    if (!writable_) return;
    if (may_write_ && !may_write_()) return;  // another copy of the program writes it
    if (bar_.bar() && bar_.bar()->isVisible()) bar_.remember_position();
    FloatBarSettings bar{.size = bar_.float_size, .pos = bar_.float_pos};
    try {
        save_settings(file_, options_, bar);
    } catch (...) {
    }
}

}  // namespace vo
