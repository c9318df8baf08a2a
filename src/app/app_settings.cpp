#include "app/app_settings.h"

#include "app/floating_bar_control.h"
#include "storage/settings_file.h"

namespace vo {

AppSettings::AppSettings(std::filesystem::path file, Options& options, FloatingBarControl& bar)
    : file_(std::move(file)), options_(options), bar_(bar) {}

void AppSettings::load() {
    FloatBarSettings bar{.size = bar_.float_size, .pos = bar_.float_pos};
    writable_ = load_settings(file_, options_, bar);
    bar_.float_pos = bar.pos;
    if (bar.size == "small" || bar.size == "medium" || bar.size == "large")
        bar_.float_size = bar.size;
}

void AppSettings::save() {
    if (!writable_) return;
    if (bar_.bar() && bar_.bar()->isVisible()) bar_.remember_position();
    FloatBarSettings bar{.size = bar_.float_size, .pos = bar_.float_pos};
    try {
        save_settings(file_, options_, bar);
    } catch (...) {
    }
}

}  // namespace vo
