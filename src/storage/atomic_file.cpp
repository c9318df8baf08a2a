#include "storage/atomic_file.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <random>

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace vo {
namespace {

namespace fs = std::filesystem;

[[noreturn]] void fail(std::errc code, const fs::path& path) {
    throw std::system_error(std::make_error_code(code), path.string());
}

// A name no other writer picks: the target's name, hidden, with a random suffix.
fs::path temporary_name(const fs::path& target, unsigned attempt) {
    static std::atomic<unsigned> counter{0};
    thread_local std::mt19937_64 rng{
        std::random_device{}() ^
        static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count())};
    const auto suffix = rng() ^ (static_cast<std::uint64_t>(counter++) << 48) ^ attempt;
    char hex[17];
    for (int i = 0; i < 16; ++i) hex[i] = "0123456789abcdef"[(suffix >> (i * 4)) & 0xF];
    hex[16] = '\0';
    fs::path name = target.filename();
    name += fs::path(".tmp-");
    name += fs::path(hex);
    fs::path hidden = fs::path(".");
    hidden += name;
    return target.parent_path() / hidden;
}

fs::path write_target(const fs::path& path) {
    std::error_code ec;
    if (fs::is_symlink(fs::symlink_status(path, ec))) {
        const fs::path resolved = fs::weakly_canonical(path, ec);
        if (!ec) return resolved;
    }
    return path;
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

std::string read_file_bytes(const fs::path& path, std::size_t spare) {
    Handle file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN,
                            nullptr));
    if (file.get() == INVALID_HANDLE_VALUE) {
        if (GetLastError() == ERROR_ACCESS_DENIED && fs::is_directory(path))
            fail(std::errc::is_a_directory, path);
        fail_last(path);
    }
    LARGE_INTEGER size;
    if (!GetFileSizeEx(file.get(), &size)) fail_last(path);
    std::string out;
    out.reserve(static_cast<std::size_t>(size.QuadPart) + spare);
    char buf[1 << 16];
    for (;;) {
        DWORD got = 0;
        if (!ReadFile(file.get(), buf, sizeof buf, &got, nullptr)) fail_last(path);
        if (got == 0) break;
        out.append(buf, got);
    }
    if (out.capacity() < out.size() + spare) out.reserve(out.size() + spare);
    return out;
}

void write_file_atomically(const fs::path& path, std::string_view data) {
    const fs::path target = write_target(path);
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
        // The temporary file was created hidden; the target must not be.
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

}  // namespace

std::string read_file_bytes(const fs::path& path, std::size_t spare) {
    Fd file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (file.get() < 0) fail_errno(path);
    struct stat st {};
    if (::fstat(file.get(), &st) != 0) fail_errno(path);
    if (S_ISDIR(st.st_mode)) fail(std::errc::is_a_directory, path);
    std::string out;
    std::size_t size = st.st_size > 0 ? static_cast<std::size_t>(st.st_size) : 0;
    // Read straight into the string; the size is a hint (the file may change or be a pipe).
    out.resize(size + spare);
    std::size_t have = 0;
    for (;;) {
        if (have == out.size() - spare)
            out.resize(out.size() + std::max<std::size_t>(size / 2, 1 << 16));
        const ssize_t got = ::read(file.get(), out.data() + have, out.size() - spare - have);
        if (got < 0) {
            if (errno == EINTR) continue;
            fail_errno(path);
        }
        if (got == 0) break;
        have += static_cast<std::size_t>(got);
    }
    out.resize(have);
    if (out.capacity() < have + spare) out.reserve(have + spare);
    return out;
}

void write_file_atomically(const fs::path& path, std::string_view data) {
    const fs::path target = write_target(path);
    struct stat old {};
    const bool replacing = ::stat(target.c_str(), &old) == 0;
    if (replacing && S_ISDIR(old.st_mode)) fail(std::errc::is_a_directory, target);

    for (unsigned attempt = 0;; ++attempt) {
        const fs::path tmp = temporary_name(target, attempt);
        Fd file(::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
        if (file.get() < 0) {
            if (errno == EEXIST && attempt < 100) continue;
            fail_errno(target);
        }
        const auto give_up = [&](int err) {
            file.close();
            ::unlink(tmp.c_str());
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
        // Keep the permissions the user gave the old file.
        if (replacing) (void)::fchmod(file.get(), old.st_mode & 07777);
        if (::fsync(file.get()) != 0 && errno != EINVAL) give_up(errno);
        if (!file.close()) {
            const int err = errno;
            ::unlink(tmp.c_str());
            fail(static_cast<std::errc>(err), target);
        }
        if (::rename(tmp.c_str(), target.c_str()) != 0) {
            const int err = errno;
            ::unlink(tmp.c_str());
            fail(static_cast<std::errc>(err), target);
        }
        // Make the rename itself durable; best effort.
        const fs::path dir = target.parent_path().empty() ? fs::path(".") : target.parent_path();
        Fd dir_fd(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (dir_fd.get() >= 0) (void)::fsync(dir_fd.get());
        return;
    }
}

#endif

std::string describe_file_error(const std::error_code& ec) {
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
    if (c == std::errc::too_many_files_open || c == std::errc::too_many_files_open_in_system)
        return "há arquivos abertos demais";
    if (c == std::errc::invalid_argument) return "o nome do arquivo não é válido";
    return "erro de entrada e saída (" + ec.message() + ")";
}

}  // namespace vo
