#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <system_error>
#include <vector>

#include "storage/atomic_file.h"

// What atomic_file.cpp shares with the platform half CMake picks (atomic_file_posix.cpp or
// atomic_file_win32.cpp).
namespace vo::atomic_file_parts {

namespace fs = std::filesystem;

[[noreturn]] void fail(std::error_code code, const fs::path& path);
[[noreturn]] void fail(std::errc code, const fs::path& path);
[[noreturn]] void fail(FileError code, const fs::path& path);

// A name for the target's temporary file that no other writer picks.
fs::path temporary_name(const fs::path& target, unsigned attempt);
// Temporary files of the target's earlier writes, still in its folder.
std::vector<fs::path> temporary_files_of(const fs::path& target);
// The file a write replaces: a link is followed to where it leads.
fs::path write_target(const fs::path& path);
// Refuses to replace anything but a regular file (or nothing).
void check_replaceable(const fs::path& target);

// A regular file open for reading, closed on destruction. The platform half.
class ReadableFile {
public:
    // Opens it without waiting (a pipe would wait for a writer); anything but a regular file is
    // refused. Throws std::system_error with a portable error code.
    explicit ReadableFile(const fs::path& path);
    ReadableFile(const ReadableFile&) = delete;
    ReadableFile& operator=(const ReadableFile&) = delete;
    ~ReadableFile();

    // The size the system gave when it was opened.
    std::uint64_t size() const { return size_; }
    // Up to n bytes, fewer at will; 0 at the end. Throws std::system_error.
    std::size_t read_some(char* into, std::size_t n);

private:
    fs::path path_;
    std::intptr_t handle_ = -1;  // a file descriptor or a HANDLE
    std::uint64_t size_ = 0;
};

}  // namespace vo::atomic_file_parts
