#include "storage/atomic_file.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <optional>
#include <random>

#include "storage/atomic_file_parts.h"
#include "storage/page_prefetcher.h"

namespace vo {

namespace atomic_file_parts {
namespace {

class FileErrorCategory final : public std::error_category {
public:
    const char* name() const noexcept override { return "vo-file"; }
    std::string message(int e) const override {
        switch (static_cast<FileError>(e)) {
            case FileError::not_a_regular_file:
                return "not a regular file";
            case FileError::read_only_file:
                return "read-only file";
        }
        return "file error";
    }
};

// The longest name a folder entry holds (bytes on POSIX, UTF-16 units on Windows).
constexpr std::size_t kNameMax = 255;
constexpr std::size_t kSuffixDigits = 16;
const fs::path::string_type kTmpMark = fs::path(".tmp-").native();

// "." + the target's name + ".tmp-": what every temporary name of the target begins with. The
// name is cut, never inside a character, so that the whole temporary name fits in an entry.
fs::path::string_type temporary_prefix(const fs::path& target) {
    fs::path::string_type name = target.filename().native();
    const std::size_t room = kNameMax - 1 - kTmpMark.size() - kSuffixDigits;
    if (name.size() > room) {
        const auto continues = [](auto c) {
            if constexpr (sizeof(c) == 1)
                return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
            else
                return c >= 0xDC00 && c <= 0xDFFF;  // the second half of a surrogate pair
        };
        std::size_t n = room;
        while (n > 0 && continues(name[n])) --n;
        name.resize(n);
    }
    return fs::path(".").native() + name + kTmpMark;
}

}  // namespace

void fail(std::error_code code, const fs::path& path) {
    throw std::system_error(code, path.string());
}
void fail(std::errc code, const fs::path& path) {
    fail(std::make_error_code(code), path);
}
void fail(FileError code, const fs::path& path) {
    fail(make_error_code(code), path);
}

fs::path temporary_name(const fs::path& target, unsigned attempt) {
    static std::atomic<unsigned> counter{0};
    thread_local std::mt19937_64 rng{
        std::random_device{}() ^
        static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count())};
    const auto suffix = rng() ^ (static_cast<std::uint64_t>(counter++) << 48) ^ attempt;
    fs::path::string_type name = temporary_prefix(target);
    for (std::size_t i = 0; i < kSuffixDigits; ++i)
        name += static_cast<fs::path::value_type>("0123456789abcdef"[(suffix >> (i * 4)) & 0xF]);
    return target.parent_path() / name;
}

std::vector<fs::path> temporary_files_of(const fs::path& target) {
    const auto prefix = temporary_prefix(target);
    const fs::path dir = target.parent_path().empty() ? fs::path(".") : target.parent_path();
    std::vector<fs::path> found;
    std::error_code ec;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const fs::path::string_type name = it->path().filename().native();
        if (name.size() != prefix.size() + kSuffixDigits || name.compare(0, prefix.size(), prefix))
            continue;
        const bool hex =
            std::all_of(name.begin() + static_cast<std::ptrdiff_t>(prefix.size()), name.end(),
                        [](auto c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
        if (hex) found.push_back(it->path());
    }
    return found;
}

fs::path write_target(const fs::path& path) {
    fs::path p = path;
    std::error_code ec;
    // Hop by hop, so that a link to a file yet to be made leads to it; a loop stays a link.
    for (int hops = 0; hops < 40 && fs::is_symlink(fs::symlink_status(p, ec)); ++hops) {
        const fs::path next = fs::read_symlink(p, ec);
        if (ec) break;
        p = next.is_absolute() ? next : p.parent_path() / next;
    }
    return p;
}

void check_replaceable(const fs::path& target) {
    std::error_code ec;
    const auto status = fs::symlink_status(target, ec);
    if (ec || status.type() == fs::file_type::not_found) return;
    if (status.type() == fs::file_type::directory) fail(std::errc::is_a_directory, target);
    if (status.type() != fs::file_type::regular) fail(FileError::not_a_regular_file, target);
}

}  // namespace atomic_file_parts

namespace fs = std::filesystem;
using atomic_file_parts::fail;
using atomic_file_parts::ReadableFile;

std::string read_file_bytes(const fs::path& path, std::size_t spare, std::size_t limit,
                            const FileStartCheck& check_start) {
    ReadableFile file(path);
    if (file.size() > limit) fail(std::errc::file_too_large, path);
    const auto size = static_cast<std::size_t>(file.size());
    std::string start;
    if (check_start) {
        start.resize(kFileStartBytes);
        std::size_t have = 0;
        while (have < start.size()) {
            const std::size_t got = file.read_some(start.data() + have, start.size() - have);
            if (got == 0) break;
            have += got;
        }
        start.resize(have);
        if (have > limit) fail(std::errc::file_too_large, path);
        check_start(start, file.size());
    }
    // Read straight into the string. The size is a hint (the file may change or be a pipe); the
    // room after it finds the end without growing the string.
    const std::size_t room = std::max(size, start.size()) + std::max<std::size_t>(spare, 1);
    std::string out;
    out.reserve(room);
    out.append(start);
    // A fault per page costs more than the read itself: where the system can, the pages are
    // mapped in on a helper thread ahead of the reads, which go in pieces so as to follow it.
    std::optional<PagePrefetcher> prefetch(std::in_place, out.data(), room);
    constexpr std::size_t piece = std::size_t{8} << 20;
    std::size_t have = out.size();
    for (;;) {
        if (have == out.size()) {
            std::size_t next = std::min(room, have + piece);
            if (next == have) {
                // The file grew since its size was taken: a new buffer, which the helper must
                // not touch.
                prefetch.reset();
                next = have + std::max<std::size_t>(size / 2, 1 << 16);
            }
            out.resize(next);
        }
        const std::size_t got = file.read_some(out.data() + have, out.size() - have);
        if (got == 0) break;
        have += got;
        if (have > limit) fail(std::errc::file_too_large, path);
    }
    out.resize(have);
    if (out.capacity() < have + spare) out.reserve(have + spare);
    return out;
}

const std::error_category& file_error_category() noexcept {
    static const atomic_file_parts::FileErrorCategory category;
    return category;
}

std::error_code make_error_code(FileError e) noexcept {
    return {static_cast<int>(e), file_error_category()};
}

std::string describe_file_error(const std::error_code& ec) {
    if (ec == FileError::not_a_regular_file) return "o caminho não é um arquivo comum";
    if (ec == FileError::read_only_file) return "o arquivo é somente leitura";
    const std::error_condition c = ec.default_error_condition();
    if (c == std::errc::permission_denied || c == std::errc::operation_not_permitted)
        return "permissão negada";
    if (c == std::errc::no_such_file_or_directory) return "o arquivo ou a pasta não existe";
    if (c == std::errc::is_a_directory) return "o caminho é uma pasta, não um arquivo";
    if (c == std::errc::not_a_directory) return "uma parte do caminho não é uma pasta";
    if (c == std::errc::no_space_on_device) return "não há espaço livre no disco";
    if (c == std::errc::read_only_file_system) return "o disco é somente leitura";
    if (c == std::errc::filename_too_long) return "o nome do arquivo é longo demais";
    if (c == std::errc::not_enough_memory) return "memória insuficiente";
    if (c == std::errc::file_too_large) return "o arquivo é grande demais";
    if (c == std::errc::too_many_files_open || c == std::errc::too_many_files_open_in_system)
        return "há arquivos abertos demais";
    if (c == std::errc::invalid_argument) return "o nome do arquivo não é válido";
    return "erro de entrada e saída (" + ec.message() + ")";
}

}  // namespace vo
