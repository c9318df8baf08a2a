#include "model/png_image.h"

#include <array>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <vector>

#include <zlib.h>

namespace vo {
namespace {

constexpr std::string_view kSignature = "\x89PNG\r\n\x1a\n";

// Bytes per pixel of the two colour types read.
constexpr int kRgb = 2;
constexpr int kRgba = 6;

// deflate's window: 2^13 = 8 KB.
constexpr int kWindowBits = 13;

void put_u32(std::string& out, std::uint32_t v) {
    out += static_cast<char>(v >> 24);
    out += static_cast<char>((v >> 16) & 0xFF);
    out += static_cast<char>((v >> 8) & 0xFF);
    out += static_cast<char>(v & 0xFF);
}

std::uint32_t get_u32(std::string_view bytes, std::size_t at) {
    const auto b = [&](std::size_t i) {
        return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + i]));
    };
    return b(0) << 24 | b(1) << 16 | b(2) << 8 | b(3);
}

std::uint32_t crc_of(std::string_view type_and_data) {
    return static_cast<std::uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(type_and_data.data()),
                                            static_cast<uInt>(type_and_data.size())));
}

void put_chunk(std::string& out, std::string_view type, std::string_view data) {
    put_u32(out, static_cast<std::uint32_t>(data.size()));
    const std::size_t start = out.size();
    out.append(type).append(data);
    put_u32(out, crc_of(std::string_view(out).substr(start)));
}

int paeth(int a, int b, int c) {
    const int p = a + b - c;
    const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    if (pa <= pb && pa <= pc) return a;
    return pb <= pc ? b : c;
}

// The predictor of a filter type for one byte, from the byte to its left (a), above (b) and
// above-left (c).
int predict(int filter, int a, int b, int c) {
    switch (filter) {
        case 1:
            return a;
        case 2:
            return b;
        case 3:
            return (a + b) / 2;
        case 4:
            return paeth(a, b, c);
        default:
            return 0;
    }
}

}  // namespace

std::string encode_png(const ScreenPatch& patch) {
    if (patch.width <= 0 || patch.height <= 0 ||
        patch.rgb.size() != static_cast<std::size_t>(patch.width) * patch.height * 3)
        return {};
    const std::size_t stride = static_cast<std::size_t>(patch.width) * 3;
    std::vector<std::uint8_t> filtered;
    filtered.reserve((stride + 1) * static_cast<std::size_t>(patch.height));
    std::vector<std::uint8_t> row(stride), best(stride);
    for (int y = 0; y < patch.height; ++y) {
        const std::uint8_t* cur = patch.rgb.data() + static_cast<std::size_t>(y) * stride;
        const std::uint8_t* up = y > 0 ? cur - stride : nullptr;
        // The usual heuristic: the filter whose output, read as signed bytes, is smallest in sum.
        long best_sum = std::numeric_limits<long>::max();
        int best_filter = 0;
        for (int filter = 0; filter <= 4; ++filter) {
            long sum = 0;
            for (std::size_t i = 0; i < stride; ++i) {
                const int a = i >= 3 ? cur[i - 3] : 0;
                const int b = up ? up[i] : 0;
                const int c = up && i >= 3 ? up[i - 3] : 0;
                row[i] = static_cast<std::uint8_t>(cur[i] - predict(filter, a, b, c));
                sum += std::abs(static_cast<int>(static_cast<std::int8_t>(row[i])));
            }
            if (sum < best_sum) {
                best_sum = sum;
                best_filter = filter;
                best.swap(row);
            }
        }
        filtered.push_back(static_cast<std::uint8_t>(best_filter));
        filtered.insert(filtered.end(), best.begin(), best.end());
    }

    // deflate's window and tables sized for a patch (48 × 48 is 7 KB of rows), at the usual
    // level: the highest took five times as long here for a file 4 % smaller.
    z_stream z{};
    if (deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, kWindowBits, 6, Z_DEFAULT_STRATEGY) !=
        Z_OK)
        return {};
    std::string packed(deflateBound(&z, static_cast<uLong>(filtered.size())), '\0');
    z.next_in = filtered.data();
    z.avail_in = static_cast<uInt>(filtered.size());
    z.next_out = reinterpret_cast<Bytef*>(packed.data());
    z.avail_out = static_cast<uInt>(packed.size());
    const int r = deflate(&z, Z_FINISH);
    packed.resize(z.total_out);
    deflateEnd(&z);
    if (r != Z_STREAM_END) return {};

    std::string header;
    put_u32(header, static_cast<std::uint32_t>(patch.width));
    put_u32(header, static_cast<std::uint32_t>(patch.height));
    header += '\x08';  // bits per channel
    header += static_cast<char>(kRgb);
    header.append(3, '\0');  // deflate, adaptive filters, not interlaced

    std::string out(kSignature);
    put_chunk(out, "IHDR", header);
    put_chunk(out, "IDAT", packed);
    put_chunk(out, "IEND", {});
    return out;
}

std::optional<ScreenPatch> decode_png(std::string_view bytes, int max_side) {
    if (!bytes.starts_with(kSignature)) return std::nullopt;
    std::size_t at = kSignature.size();

    int width = 0, height = 0, channels = 0;
    std::size_t stride = 0;
    std::vector<std::uint8_t> data;  // the filtered rows, sized once the header is known
    z_stream z{};
    bool inflating = false;
    bool inflated = false;  // the stream has ended
    bool idat_seen = false, idat_done = false, ended = false;
    // inflateEnd on every way out.
    struct Closer {
        z_stream& z;
        bool& open;
        ~Closer() {
            if (open) inflateEnd(&z);
        }
    } closer{z, inflating};

    for (bool first = true; !ended; first = false) {
        if (bytes.size() - at < 12) return std::nullopt;
        const std::uint32_t length = get_u32(bytes, at);
        if (length > 0x7FFFFFFFu || length > bytes.size() - at - 12) return std::nullopt;
        const std::string_view type = bytes.substr(at + 4, 4);
        const std::string_view body = bytes.substr(at + 8, length);
        if (get_u32(bytes, at + 8 + length) != crc_of(bytes.substr(at + 4, 4 + length)))
            return std::nullopt;
        at += 12 + length;
        for (char c : type)
            if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) return std::nullopt;
        if (first != (type == "IHDR")) return std::nullopt;
        if (idat_seen && type != "IDAT") idat_done = true;

        if (type == "IHDR") {
            if (length != 13) return std::nullopt;
            const std::uint32_t w = get_u32(body, 0), h = get_u32(body, 4);
            if (w == 0 || h == 0 || max_side <= 0 || w > static_cast<std::uint32_t>(max_side) ||
                h > static_cast<std::uint32_t>(max_side))
                return std::nullopt;
            const int depth = static_cast<unsigned char>(body[8]);
            const int colour = static_cast<unsigned char>(body[9]);
            if (depth != 8 || (colour != kRgb && colour != kRgba) || body[10] != 0 ||
                body[11] != 0 || body[12] != 0)
                return std::nullopt;
            width = static_cast<int>(w);
            height = static_cast<int>(h);
            channels = colour == kRgb ? 3 : 4;
            stride = static_cast<std::size_t>(width) * channels;
            data.resize((stride + 1) * static_cast<std::size_t>(height));
            if (inflateInit(&z) != Z_OK) return std::nullopt;
            inflating = true;
            z.next_out = data.data();
            z.avail_out = static_cast<uInt>(data.size());
        } else if (type == "IDAT") {
            if (idat_done || inflated) return std::nullopt;  // split, or data past the stream
            idat_seen = true;
            z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(body.data()));
            z.avail_in = static_cast<uInt>(body.size());
            while (z.avail_in > 0) {
                const int r = inflate(&z, Z_NO_FLUSH);
                if (r == Z_STREAM_END) {
                    inflated = true;
                    if (z.avail_in > 0) return std::nullopt;
                    break;
                }
                // No room left with input still to come: more data than the rows hold.
                if (r != Z_OK) return std::nullopt;
            }
        } else if (type == "IEND") {
            if (length != 0) return std::nullopt;
            ended = true;
        } else if (type == "PLTE") {
            // A suggested palette, allowed before the data of a true-colour image.
            if (idat_seen) return std::nullopt;
        } else if ((static_cast<unsigned char>(type[0]) & 0x20) == 0) {
            return std::nullopt;  // a critical chunk not known here
        }
    }
    if (at != bytes.size() || !inflated || z.avail_out != 0) return std::nullopt;

    ScreenPatch patch;
    patch.width = width;
    patch.height = height;
    patch.rgb.resize(static_cast<std::size_t>(width) * height * 3);
    // Unfiltered in place, each row after its filter byte; the row above is the previous one.
    for (int y = 0; y < height; ++y) {
        std::uint8_t* line = data.data() + static_cast<std::size_t>(y) * (stride + 1);
        const int filter = line[0];
        if (filter > 4) return std::nullopt;
        std::uint8_t* cur = line + 1;
        const std::uint8_t* up = y > 0 ? cur - (stride + 1) : nullptr;
        const std::size_t bpp = static_cast<std::size_t>(channels);
        for (std::size_t i = 0; i < stride; ++i) {
            const int a = i >= bpp ? cur[i - bpp] : 0;
            const int b = up ? up[i] : 0;
            const int c = up && i >= bpp ? up[i - bpp] : 0;
            cur[i] = static_cast<std::uint8_t>(cur[i] + predict(filter, a, b, c));
        }
        std::uint8_t* out = patch.rgb.data() + static_cast<std::size_t>(y) * width * 3;
        for (int x = 0; x < width; ++x)
            for (int k = 0; k < 3; ++k) out[x * 3 + k] = cur[x * channels + k];
    }
    return patch;
}

}  // namespace vo
