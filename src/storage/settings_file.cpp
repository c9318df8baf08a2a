#include "storage/settings_file.h"

#include <cmath>
#include <limits>
#include <system_error>

#include "model/float_bar_size.h"
#include "model/macro_event.h"
#include "model/option_table.h"
#include "storage/atomic_file.h"
#include "storage/json_writer.h"

namespace vo {
namespace {

constexpr const char* kFileName = ".vantorix_ostrelo.json";
// Far above any real settings file; a bigger one is not read at all.
constexpr std::size_t kMaxFileSize = 1 << 20;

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

// The floating bar's members, after the options'.
constexpr const char* kFloatSize = "float_size";
constexpr const char* kFloatX = "float_x";
constexpr const char* kFloatY = "float_y";

const Json* find_member(const Json& doc, std::string_view name) {
    const auto it = doc.find(name);
    return it == doc.end() ? nullptr : &*it;
}

// Sets the option from its member, or to its default when the member is missing; false when
// the member's value does not suit the option, which is then left as it was.
bool apply_member(const Json* v, const OptionRow& setting, Options& options) {
    if (setting.kind == OptionKind::Boolean) {
        BoolOption& option = options.*setting.boolean;
        if (!v) {
            option.set(setting.default_on);
            return true;
        }
        if (!v->is_boolean()) return false;
        option.set(v->get<bool>());
        return true;
    }
    NumberOption& option = options.*setting.number;
    if (!v) {
        option.set_text(std::string(setting.default_text));
        return true;
    }
    if (setting.kind == OptionKind::Real) {
        if (!v->is_number()) return false;
        option.set_real(v->get<double>());
        return true;
    }
    const auto i = truncated_int(*v, std::numeric_limits<std::int64_t>::min(),
                                 std::numeric_limits<std::int64_t>::max());
    if (!i) return false;
    option.set_int(*i);
    return true;
}

void write_member(JsonWriter& w, const OptionRow& setting, const Options& options) {
    switch (setting.kind) {
        case OptionKind::Boolean:
            w.boolean((options.*setting.boolean).get());
            break;
        case OptionKind::Real:
            w.real((options.*setting.number).read_real());
            break;
        case OptionKind::Integer:
            w.integer((options.*setting.number).read_int());
            break;
    }
}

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
    for (const OptionRow& setting : OPTION_TABLE)
        if (setting.stored && !apply_member(find_member(doc, setting.key), setting, options))
            return true;

    const Json* fx = find_member(doc, kFloatX);
    const Json* fy = find_member(doc, kFloatY);
    if (fx && fy && !fx->is_null() && !fy->is_null()) {
        constexpr std::int64_t lo = std::numeric_limits<int>::min(),
                               hi = std::numeric_limits<int>::max();
        const auto x = truncated_int(*fx, lo, hi);
        const auto y = truncated_int(*fy, lo, hi);
        if (!x || !y) return true;
        bar.pos = std::pair<int, int>(static_cast<int>(*x), static_cast<int>(*y));
    }

    if (const Json* size = find_member(doc, kFloatSize); size && size->is_string()) {
        const auto& s = size->get_ref<const std::string&>();
        if (float_bar_size_for_key(s)) bar.size = s;
    }
    return true;
}

std::string settings_document_text(const Options& options, const FloatBarSettings& bar) {
    // An unreadable option throws on its way out, and the text built so far goes with it.
    std::string out;
    JsonWriter w(out, true);
    auto member = [&w, first = true](std::string_view name) mutable {
        w.raw(first ? "{" : ", ");
        first = false;
        w.string(name);
        w.raw(": ");
    };
    auto options_member = [&](bool later) {
        for (const OptionRow& setting : OPTION_TABLE) {
            if (!setting.stored || setting.later != later) continue;
            member(setting.key);
            write_member(w, setting, options);
        }
    };
    options_member(false);
    member(kFloatSize);
    w.string(bar.size);
    if (bar.pos) {
        member(kFloatX);
        w.integer(bar.pos->first);
        member(kFloatY);
        w.integer(bar.pos->second);
    }
    options_member(true);
    w.raw("}");
    return out;
}

void save_settings(const std::filesystem::path& path, const Options& options,
                   const FloatBarSettings& bar) {
    write_file_atomically(path, settings_document_text(options, bar), ReplaceMode::private_file);
}

}  // namespace vo
