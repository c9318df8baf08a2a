#include "storage/atomic_file.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <optional>
#include <random>
#include <vector>

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#endif

#include "storage/page_prefetcher.h"

namespace vo {
namespace {

namespace fs = std::filesystem;

[[noreturn]] void fail(std::error_code code, const fs::path& path) {
    throw std::system_error(code, path.string());
}
[[noreturn]] void fail(std::errc code, const fs::path& path) {
    fail(std::make_error_code(code), path);
}
[[noreturn]] void fail(FileError code, const fs::path& path) {
    fail(make_error_code(code), path);
}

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

// A name no other writer picks: the prefix with a random suffix.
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

// Temporary files of the target's earlier writes, still in its folder.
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

// The file a write replaces: a link is followed to where it leads.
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

// Refuses to replace anything but a regular file (or nothing).
void check_replaceable(const fs::path& target) {
    std::error_code ec;
    const auto status = fs::symlink_status(target, ec);
    if (ec || status.type() == fs::file_type::not_found) return;
    if (status.type() == fs::file_type::directory) fail(std::errc::is_a_directory, target);
    if (status.type() != fs::file_type::regular) fail(FileError::not_a_regular_file, target);
}

#ifdef _WIN32

std::errc errc_from_win32(DWORD err) {
    switch (err) {
        case ERROR_ACCESS_DENIED:
        case ERROR_SHARING_VIOLATION:
        case ERROR_LOCK_VIOLATION:
            return std::errc::permission_denied;
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
        case ERROR_INVALID_DRIVE:
        case ERROR_BAD_NETPATH:
            return std::errc::no_such_file_or_directory;
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL:
            return std::errc::no_space_on_device;
        case ERROR_WRITE_PROTECT:
            return std::errc::read_only_file_system;
        case ERROR_FILE_EXISTS:
        case ERROR_ALREADY_EXISTS:
            return std::errc::file_exists;
        case ERROR_INVALID_NAME:
        case ERROR_DIRECTORY:
            return std::errc::invalid_argument;
        case ERROR_FILENAME_EXCED_RANGE:
            return std::errc::filename_too_long;
        case ERROR_NOT_ENOUGH_MEMORY:
        case ERROR_OUTOFMEMORY:
            return std::errc::not_enough_memory;
        default:
            return std::errc::io_error;
    }
}

[[noreturn]] void fail_last(const fs::path& path) {
    fail(errc_from_win32(GetLastError()), path);
}

class Handle {
public:
    explicit Handle(HANDLE h) : h_(h) {}
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    ~Handle() {
        if (h_ != INVALID_HANDLE_VALUE) CloseHandle(h_);
    }
    HANDLE get() const { return h_; }
    bool close() {
        const bool ok = CloseHandle(h_) != 0;
        h_ = INVALID_HANDLE_VALUE;
        return ok;
    }

private:
    HANDLE h_;
};

}  // namespace

std::string read_file_bytes(const fs::path& path, std::size_t spare, std::size_t limit,
                            const FileStartCheck& check_start) {
    Handle file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN,
                            nullptr));
    if (file.get() == INVALID_HANDLE_VALUE) {
        if (GetLastError() == ERROR_ACCESS_DENIED && fs::is_directory(path))
            fail(std::errc::is_a_directory, path);
        fail_last(path);
    }
    if (GetFileType(file.get()) != FILE_TYPE_DISK) fail(FileError::not_a_regular_file, path);
    LARGE_INTEGER size;
    if (!GetFileSizeEx(file.get(), &size)) fail_last(path);
    if (static_cast<unsigned long long>(size.QuadPart) > limit)
        fail(std::errc::file_too_large, path);
    std::string start;
    if (check_start) {
        start.resize(kFileStartBytes);
        DWORD got = 0;
        std::size_t have = 0;
        while (have < start.size()) {
            if (!ReadFile(file.get(), start.data() + have, static_cast<DWORD>(start.size() - have),
                          &got, nullptr))
                fail_last(path);
            if (got == 0) break;
            have += got;
        }
        start.resize(have);
        if (have > limit) fail(std::errc::file_too_large, path);
        check_start(start, static_cast<std::uint64_t>(size.QuadPart));
    }
    // Read straight into the string, in pieces a DWORD can count. The size is a hint; the room
    // after it finds the end without growing the string.
    std::string out((std::max)(static_cast<std::size_t>(size.QuadPart), start.size()) +
                        (std::max<std::size_t>)(spare, 1),
                    '\0');
    std::copy(start.begin(), start.end(), out.begin());
    std::size_t have = start.size();
    for (;;) {
        if (have == out.size())
            out.resize(out.size() + (std::max<std::size_t>)(out.size() / 2, 1 << 16));
        DWORD got = 0;
        const DWORD want = static_cast<DWORD>((std::min<std::size_t>)(out.size() - have, 1u << 30));
        if (!ReadFile(file.get(), out.data() + have, want, &got, nullptr)) fail_last(path);
        if (got == 0) break;
        have += got;
        if (have > limit) fail(std::errc::file_too_large, path);
    }
    out.resize(have);
    if (out.capacity() < out.size() + spare) out.reserve(out.size() + spare);
    return out;
}

void write_file_atomically(const fs::path& path, std::string_view data, ReplaceMode mode) {
    const fs::path target = write_target(path);
    check_replaceable(target);
    const DWORD attributes = GetFileAttributesW(target.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) &&
        mode == ReplaceMode::document)
        fail(FileError::read_only_file, target);
    // Another write in progress holds its file open, so only the strays of dead ones go.
    for (const auto& stray : temporary_files_of(target)) DeleteFileW(stray.c_str());
    for (unsigned attempt = 0;; ++attempt) {
        const fs::path tmp = temporary_name(target, attempt);
        Handle file(CreateFileW(tmp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                FILE_ATTRIBUTE_NORMAL | FILE_ATTRIBUTE_HIDDEN, nullptr));
        if (file.get() == INVALID_HANDLE_VALUE) {
            if (GetLastError() == ERROR_FILE_EXISTS && attempt < 100) continue;
            fail_last(target);
        }
        const auto discard = [&] {
            file.close();
            DeleteFileW(tmp.c_str());
        };
        std::size_t done = 0;
        while (done < data.size()) {
            const DWORD chunk =
                static_cast<DWORD>(std::min<std::size_t>(data.size() - done, 1u << 24));
            DWORD wrote = 0;
            if (!WriteFile(file.get(), data.data() + done, chunk, &wrote, nullptr) || wrote == 0) {
                const DWORD err = GetLastError();
                discard();
                fail(errc_from_win32(err), target);
            }
            done += wrote;
        }
        if (!FlushFileBuffers(file.get()) || !file.close()) {
            const DWORD err = GetLastError();
            discard();
            fail(errc_from_win32(err), target);
        }
        // The temporary file was created hidden; the target must not be (nor read-only, when
        // it is the program's own file).
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY))
            SetFileAttributesW(target.c_str(), attributes & ~DWORD{FILE_ATTRIBUTE_READONLY});
        SetFileAttributesW(tmp.c_str(), FILE_ATTRIBUTE_NORMAL);
        if (!MoveFileExW(tmp.c_str(), target.c_str(),
                         MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
            DWORD err = GetLastError();
            if (err == ERROR_ACCESS_DENIED && fs::is_directory(target)) err = ERROR_DIRECTORY;
            DeleteFileW(tmp.c_str());
            if (err == ERROR_DIRECTORY) fail(std::errc::is_a_directory, target);
            fail(errc_from_win32(err), target);
        }
        return;
    }
}

#else  // POSIX

[[noreturn]] void fail_errno(const fs::path& path) {
    fail(static_cast<std::errc>(errno), path);
}

class Fd {
public:
    explicit Fd(int fd) : fd_(fd) {}
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    ~Fd() {
        if (fd_ >= 0) ::close(fd_);
    }
    int get() const { return fd_; }
    bool close() {
        const int r = ::close(fd_);
        fd_ = -1;
        return r == 0;
    }

private:
    int fd_;
};

// The permissions a file created now gets: 0666 less the process's umask.
mode_t creation_mode() {
    // Read, not set: setting the umask to read it would race other threads creating files.
    std::FILE* status = std::fopen("/proc/self/status", "re");
    unsigned mask = 022;
    if (status) {
        char line[256];
        while (std::fgets(line, sizeof line, status))
            if (std::sscanf(line, "Umask: %o", &mask) == 1) break;
        std::fclose(status);
    }
    return 0666 & ~static_cast<mode_t>(mask);
}

// A temporary file whose write died with its process: nobody holds its lock.
void remove_if_abandoned(const fs::path& stray) {
    Fd file(::open(stray.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat st {};
    if (file.get() < 0 || ::fstat(file.get(), &st) != 0 || !S_ISREG(st.st_mode)) return;
    if (::flock(file.get(), LOCK_EX | LOCK_NB) == 0) ::unlink(stray.c_str());
}

}  // namespace

std::string read_file_bytes(const fs::path& path, std::size_t spare, std::size_t limit,
                            const FileStartCheck& check_start) {
    // Non-blocking, or opening a pipe would wait for a writer.
    Fd file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (file.get() < 0) fail_errno(path);
    struct stat st {};
    if (::fstat(file.get(), &st) != 0) fail_errno(path);
    if (S_ISDIR(st.st_mode)) fail(std::errc::is_a_directory, path);
    if (!S_ISREG(st.st_mode)) fail(FileError::not_a_regular_file, path);
    std::string out;
    std::size_t size = st.st_size > 0 ? static_cast<std::size_t>(st.st_size) : 0;
    if (size > limit) fail(std::errc::file_too_large, path);
    const auto read_some = [&](char* into, std::size_t n) {
        for (;;) {
            const ssize_t got = ::read(file.get(), into, n);
            if (got >= 0) return static_cast<std::size_t>(got);
            if (errno != EINTR) fail_errno(path);
        }
    };
    std::string start;
    if (check_start) {
        start.resize(kFileStartBytes);
        std::size_t have = 0;
        while (have < start.size()) {
            const std::size_t got = read_some(start.data() + have, start.size() - have);
            if (got == 0) break;
            have += got;
        }
        start.resize(have);
        if (have > limit) fail(std::errc::file_too_large, path);
        check_start(start, static_cast<std::uint64_t>(size));
    }
    // Read straight into the string. The size is a hint (the file may change or be a pipe); the
    // room after it finds the end without growing the string.
    const std::size_t room = std::max(size, start.size()) + std::max<std::size_t>(spare, 1);
    out.reserve(room);
    out.append(start);
    // A fault per page costs more than the read itself: the pages are mapped in on a helper
    // thread ahead of the reads, which go in pieces so as to follow it.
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
        const std::size_t got = read_some(out.data() + have, out.size() - have);
        if (got == 0) break;
        have += got;
        if (have > limit) fail(std::errc::file_too_large, path);
    }
    out.resize(have);
    if (out.capacity() < have + spare) out.reserve(have + spare);
    return out;
}

void write_file_atomically(const fs::path& path, std::string_view data, ReplaceMode mode) {
    const fs::path target = write_target(path);
    check_replaceable(target);
    struct stat old {};
    const bool replacing = ::stat(target.c_str(), &old) == 0;
    if (replacing && mode == ReplaceMode::document && (old.st_mode & 0222) == 0)
        fail(FileError::read_only_file, target);
    const mode_t final_mode = mode == ReplaceMode::private_file ? 0600
                              : replacing                       ? old.st_mode & 07777
                                                                : creation_mode();
    for (const auto& stray : temporary_files_of(target)) remove_if_abandoned(stray);

    for (unsigned attempt = 0;; ++attempt) {
        const fs::path tmp = temporary_name(target, attempt);
        // Private until the data is written; locked while it is, so that the clean-up above in
        // another writer leaves it alone.
        Fd file(::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
        if (file.get() < 0) {
            if (errno == EEXIST && attempt < 100) continue;
            fail_errno(target);
        }
        struct stat mine {
        }, named{};
        const bool locked = ::flock(file.get(), LOCK_EX | LOCK_NB) == 0;
        // A clean-up may have taken the file between its creation and the lock.
        if (!locked || ::fstat(file.get(), &mine) != 0 || ::stat(tmp.c_str(), &named) != 0 ||
            mine.st_ino != named.st_ino || mine.st_dev != named.st_dev) {
            if (attempt < 100) continue;
            fail(std::errc::io_error, target);
        }
        const auto give_up = [&](int err) {
            ::unlink(tmp.c_str());
            file.close();
            fail(static_cast<std::errc>(err), target);
        };
        std::size_t done = 0;
        while (done < data.size()) {
            const ssize_t wrote = ::write(file.get(), data.data() + done, data.size() - done);
            if (wrote < 0) {
                if (errno == EINTR) continue;
                give_up(errno);
            }
            if (wrote == 0) give_up(EIO);
            done += static_cast<std::size_t>(wrote);
        }
        if (final_mode != 0600) (void)::fchmod(file.get(), final_mode);
        if (::fsync(file.get()) != 0 && errno != EINVAL) give_up(errno);
        // Renamed while still locked: once closed, the file would look abandoned.
        if (::rename(tmp.c_str(), target.c_str()) != 0) give_up(errno);
        (void)file.close();
        // Make the rename itself durable; best effort.
        const fs::path dir = target.parent_path().empty() ? fs::path(".") : target.parent_path();
        Fd dir_fd(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (dir_fd.get() >= 0) (void)::fsync(dir_fd.get());
        return;
    }
}

#endif

const std::error_category& file_error_category() noexcept {
    static const FileErrorCategory category;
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
