// Feeds arbitrary bytes to the PNG decoder. It may not crash nor read out of bounds; what it
// accepts is within the size it was given and comes back the same through the encoder.

#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "model/png_image.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const auto patch = vo::decode_png(bytes, vo::kPressPatchSize);
    if (!patch) return 0;
    if (patch->width < 1 || patch->height < 1 || patch->width > vo::kPressPatchSize ||
        patch->height > vo::kPressPatchSize ||
        patch->rgb.size() != static_cast<std::size_t>(patch->width) * patch->height * 3)
        std::abort();
    if (vo::decode_png(vo::encode_png(*patch), vo::kPressPatchSize) != patch) std::abort();
    return 0;
}
