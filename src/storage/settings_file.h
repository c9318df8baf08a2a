#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <utility>

#include "model/float_bar_size.h"
#include "model/options.h"

namespace vo {

// The floating bar's stored size key and position.
struct FloatBarSettings {
    std::string size{float_bar_size_key(DEFAULT_FLOAT_BAR_SIZE)};
    std::optional<std::pair<int, int>> pos;
};

// home / ".vantorix_ostrelo.json"
std::filesystem::path settings_path(const std::filesystem::path& home);

// Applies the file's members in their fixed order; the first failure (no file, not JSON, a
// member whose value does not suit its option) ends it silently, leaving what was applied
// before and the defaults after. Never throws. Returns false when a file is there that could not
// be read (no permission, over the size cap, not a file): the defaults must not go over it.
bool load_settings(const std::filesystem::path& path, Options& options, FloatBarSettings& bar);

// The one-line settings document. Throws std::invalid_argument when an option cannot be read
// (a repetitions entry holding text, say).
std::string settings_document_text(const Options& options, const FloatBarSettings& bar);
// Builds the text first, so an unreadable option leaves the old file untouched; then writes it
// atomically. Throws on any failure; callers ignore it.
void save_settings(const std::filesystem::path& path, const Options& options,
                   const FloatBarSettings& bar);

}  // namespace vo
