// The Windows half of atomic_file.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <algorithm>
#include <utility>

#include "storage/atomic_file.h"
#include "storage/atomic_file_parts.h"

namespace vo {

namespace atomic_file_parts {
namespace {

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
    HANDLE release() { return std::exchange(h_, INVALID_HANDLE_VALUE); }
    bool close() {
        const bool ok = CloseHandle(h_) != 0;
        h_ = INVALID_HANDLE_VALUE;
        return ok;
    }

private:
    HANDLE h_;
};

HANDLE handle_of(std::intptr_t handle) {
    return reinterpret_cast<HANDLE>(handle);
}

}  // namespace

ReadableFile::ReadableFile(const fs::path& path) : path_(path) {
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
    size_ = static_cast<std::uint64_t>(size.QuadPart);
    handle_ = reinterpret_cast<std::intptr_t>(file.release());
}

ReadableFile::~ReadableFile() {
    if (handle_of(handle_) != INVALID_HANDLE_VALUE) CloseHandle(handle_of(handle_));
}

std::size_t ReadableFile::read_some(char* into, std::size_t n) {
    // In pieces a DWORD can count.
    const DWORD want = static_cast<DWORD>((std::min<std::size_t>)(n, 1u << 30));
    DWORD got = 0;
    if (!ReadFile(handle_of(handle_), into, want, &got, nullptr)) fail_last(path_);
    return got;
}

}  // namespace atomic_file_parts

namespace fs = std::filesystem;
using namespace atomic_file_parts;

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

}  // namespace vo
