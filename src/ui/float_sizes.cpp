#include "ui/float_sizes.h"

namespace vo::ui {
namespace {

const FloatSizeEntry* find_entry(std::string_view key) {
    for (const auto& entry : FLOAT_SIZES)
        if (entry.key == key) return &entry;
    return nullptr;
}

}  // namespace

std::string_view float_size_key(std::string_view key) {
    const FloatSizeEntry* entry = find_entry(key);
    return entry ? entry->key : float_bar_size_key(DEFAULT_FLOAT_BAR_SIZE);
}

const FloatSize& float_size(std::string_view key) {
    const FloatSizeEntry* entry = find_entry(key);
    return entry ? entry->size : find_entry(float_bar_size_key(DEFAULT_FLOAT_BAR_SIZE))->size;
}

}  // namespace vo::ui
