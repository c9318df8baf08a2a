#include "storage/settings_file.h"

#include <cmath>
#include <limits>
#include <system_error>

#include "model/macro_event.h"
#include "storage/atomic_file.h"
#include "storage/json_writer.h"

namespace vo {
namespace {

constexpr const char* kFileName = ".vantorix_ostrelo.json";
// Far above any real settings file; a bigger one is not read at all.
constexpr std::size_t kMaxFileSize = 1 << 20;

bool is_plain_number(const Json& v) {
    return v.is_number();
}

// An integer member, a real one truncated toward zero; nullopt when it is neither or too big.
std::optional<std::int64_t> truncated_int(const Json& v, std::int64_t lo, std::int64_t hi) {
    double d;
    if (v.is_number_unsigned()) {
        const auto u = v.get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(hi)) return std::nullopt;
        return static_cast<std::int64_t>(u);
    }
    if (v.is_number_integer()) {
        const auto i = v.get<std::int64_t>();
        if (i < lo || i > hi) return std::nullopt;
        return i;
    }
    if (!v.is_number_float()) return std::nullopt;
    d = std::trunc(v.get<double>());
    if (!std::isfinite(d) || d < static_cast<double>(lo) || d > static_cast<double>(hi))
        return std::nullopt;
    return static_cast<std::int64_t>(d);
}

// Each step applies one member (or its default) and says whether the file may go on.
class SettingsApplier {
public:
    explicit SettingsApplier(const Json& doc) : doc_(doc) {}

    bool boolean(const char* name, BoolOption& option, bool fallback) const {
        const Json* v = find(name);
        if (!v) {
            option.set(fallback);
            return true;
        }
        if (!v->is_boolean()) return false;
        option.set(v->get<bool>());
        return true;
    }

    bool real(const char* name, NumberOption& option, double fallback) const {
        const Json* v = find(name);
        if (!v) {
            option.set_real(fallback);
            return true;
        }
        if (!is_plain_number(*v)) return false;
        option.set_real(v->get<double>());
        return true;
    }

    bool integer(const char* name, NumberOption& option, std::int64_t fallback) const {
        const Json* v = find(name);
        if (!v) {
            option.set_int(fallback);
            return true;
        }
        const auto i = truncated_int(*v, std::numeric_limits<std::int64_t>::min(),
                                     std::numeric_limits<std::int64_t>::max());
        if (!i) return false;
        option.set_int(*i);
        return true;
    }

    const Json* find(const char* name) const {
        const auto it = doc_.find(name);
        return it == doc_.end() ? nullptr : &*it;
    }

private:
    const Json& doc_;
};

}  // namespace

std::filesystem::path settings_path(const std::filesystem::path& home) {
    return home / kFileName;
}

bool load_settings(const std::filesystem::path& path, Options& options, FloatBarSettings& bar) {
    std::string text;
    try {
        text = read_file_bytes(path, 0, kMaxFileSize);
    } catch (const std::system_error& e) {
        return e.code() == std::errc::no_such_file_or_directory;
    } catch (...) {
        return false;
    }
    // From here on the file was read: what it held, if anything, is replaced by the next write.
    Json doc;
    try {
        doc = Json::parse(text);
    } catch (...) {
        return true;
    }
    if (!doc.is_object()) return true;
    const SettingsApplier apply(doc);
    if (!apply.boolean("record_move", options.record_move, false)) return true;
    if (!apply.boolean("record_scroll", options.record_scroll, true)) return true;
    if (!apply.boolean("ignore_hotkeys", options.ignore_hotkeys, true)) return true;
    if (!apply.real("speed", options.speed, 1.0)) return true;
    if (!apply.real("loop_delay", options.loop_delay, 0.5)) return true;
    if (!apply.integer("loops", options.loops, 1)) return true;

    const Json* fx = apply.find("float_x");
    const Json* fy = apply.find("float_y");
    if (fx && fy && !fx->is_null() && !fy->is_null()) {
        constexpr std::int64_t lo = std::numeric_limits<int>::min(),
                               hi = std::numeric_limits<int>::max();
        const auto x = truncated_int(*fx, lo, hi);
        const auto y = truncated_int(*fy, lo, hi);
        if (!x || !y) return true;
        bar.pos = std::pair<int, int>(static_cast<int>(*x), static_cast<int>(*y));
    }

    if (const Json* size = apply.find("float_size"); size && size->is_string()) {
        const auto& s = size->get_ref<const std::string&>();
        if (s == "small" || s == "medium" || s == "large") bar.size = s;
    }
    return true;
}

std::string settings_document_text(const Options& options, const FloatBarSettings& bar) {
    // Every read comes first: an unreadable option throws before anything is built.
    const bool record_move = options.record_move.get();
    const bool record_scroll = options.record_scroll.get();
    const bool ignore_hotkeys = options.ignore_hotkeys.get();
    const double speed = options.speed.read_real();
    const double loop_delay = options.loop_delay.read_real();
    const std::int64_t loops = options.loops.read_int();

    std::string out;
    JsonWriter w(out, true);
    w.raw("{\"record_move\": ");
    w.boolean(record_move);
    w.raw(", \"record_scroll\": ");
    w.boolean(record_scroll);
    w.raw(", \"ignore_hotkeys\": ");
    w.boolean(ignore_hotkeys);
    w.raw(", \"speed\": ");
    w.real(speed);
    w.raw(", \"loop_delay\": ");
    w.real(loop_delay);
    w.raw(", \"loops\": ");
    w.integer(loops);
    w.raw(", \"float_size\": ");
    w.string(bar.size);
    if (bar.pos) {
        w.raw(", \"float_x\": ");
        w.integer(bar.pos->first);
        w.raw(", \"float_y\": ");
        w.integer(bar.pos->second);
    }
    w.raw("}");
    return out;
}

void save_settings(const std::filesystem::path& path, const Options& options,
                   const FloatBarSettings& bar) {
    write_file_atomically(path, settings_document_text(options, bar), ReplaceMode::private_file);
}

}  // namespace vo
