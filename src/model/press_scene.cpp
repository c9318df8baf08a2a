#include "model/press_scene.h"

#include <cstdint>
#include <limits>
#include <string>

#include "model/base64.h"
#include "model/png_image.h"

namespace vo {
namespace {

const Json* member_of(const MacroEvent& event, std::string_view name) {
    if (event.type() != EventType::MouseClick) return nullptr;
    const Json* full = event.full();
    if (!full || !full->is_object()) return nullptr;
    const auto it = full->find(name);
    return it == full->end() ? nullptr : &*it;
}

std::optional<int> int32_of(const Json& object, const char* name) {
    const auto it = object.find(name);
    if (it == object.end() || !it->is_number_integer()) return std::nullopt;
    if (it->is_number_unsigned()) {
        const auto u = it->get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max()))
            return std::nullopt;
        return static_cast<int>(u);
    }
    const auto i = it->get<std::int64_t>();
    if (i < std::numeric_limits<std::int32_t>::min() ||
        i > std::numeric_limits<std::int32_t>::max())
        return std::nullopt;
    return static_cast<int>(i);
}

const std::string* text_of(const Json& object, const char* name) {
    const auto it = object.find(name);
    return it != object.end() && it->is_string() ? &it->get_ref<const std::string&>() : nullptr;
}

}  // namespace

std::optional<ScreenPatch> recorded_screen(const MacroEvent& event) {
    const Json* v = member_of(event, members::kScreen.name);
    if (!v || !v->is_string()) return std::nullopt;
    const auto& text = v->get_ref<const std::string&>();
    if (text.size() > kMaxScreenText) return std::nullopt;
    const auto bytes = base64_decode(text);
    if (!bytes) return std::nullopt;
    auto patch = decode_png(*bytes, kPressPatchSize);
    if (!patch || patch->width != kPressPatchSize || patch->height != kPressPatchSize)
        return std::nullopt;
    return patch;
}

std::optional<WindowPlace> recorded_window(const MacroEvent& event) {
    const Json* v = member_of(event, members::kWindow.name);
    if (!v || !v->is_object()) return std::nullopt;
    const std::string* title = text_of(*v, "title");
    const std::string* window_class = text_of(*v, "class");
    const auto x = int32_of(*v, "x"), y = int32_of(*v, "y");
    const auto width = int32_of(*v, "width"), height = int32_of(*v, "height");
    if (!title || !window_class || !x || !y || !width || !height || *width <= 0 || *height <= 0)
        return std::nullopt;
    return WindowPlace{*title, *window_class, *x, *y, *width, *height};
}

MacroEvent with_scene(const MacroEvent& click, const ScreenPatch* screen,
                      const WindowPlace* window) {
    if (click.type() != EventType::MouseClick) return click;
    Json j = click.to_json();
    j.erase(std::string(members::kScreen.name));
    j.erase(std::string(members::kWindow.name));
    if (screen) {
        const std::string png = encode_png(*screen);
        if (!png.empty()) j[std::string(members::kScreen.name)] = base64_encode(png);
    }
    if (window) {
        Json place = Json::object();
        place["title"] = window->title;
        place["class"] = window->window_class;
        place["x"] = window->x;
        place["y"] = window->y;
        place["width"] = window->width;
        place["height"] = window->height;
        j[std::string(members::kWindow.name)] = std::move(place);
    }
    return MacroEvent::from_json(std::move(j));
}

}  // namespace vo
