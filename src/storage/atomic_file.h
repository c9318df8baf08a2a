#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <limits>
#include <string>
#include <string_view>
#include <system_error>
#include <type_traits>

namespace vo {

// File errors with no portable code of their own.
enum class FileError {
    not_a_regular_file = 1,  // a device, a pipe, a socket
    read_only_file,
};
const std::error_category& file_error_category() noexcept;
std::error_code make_error_code(FileError e) noexcept;

// How many of a file's first bytes a FileStartCheck sees.
inline constexpr std::size_t kFileStartBytes = std::size_t{64} << 10;
// Looks at a file before it is read whole: its first bytes (kFileStartBytes of them, fewer only
// when the file ends sooner) and its size as the system gives it. Throws to stop the read.
using FileStartCheck = std::function<void(std::string_view start, std::uint64_t size)>;

// The whole file's bytes, with at least `spare` bytes of capacity left after them (a parser
// may need to read past the end). Only regular files are read (a pipe would block); a file of
// more than `limit` bytes fails with std::errc::file_too_large. `check_start`, when given, sees
// the file's start before the room for the whole file is taken. Throws std::system_error with
// a portable error code, or what `check_start` throws.
std::string read_file_bytes(const std::filesystem::path& path, std::size_t spare = 0,
                            std::size_t limit = std::numeric_limits<std::size_t>::max(),
                            const FileStartCheck& check_start = {});

// How a write treats the file it replaces.
enum class ReplaceMode {
    // A user's document: a read-only file is refused, the old file's permissions are kept.
    document,
    // The program's own file: written with the user's own read and write permissions only.
    private_file,
};

// Replaces the file's contents: writes a private temporary file in the same folder, flushes it
// to disk and renames it over the target, so a failed or interrupted write leaves the previous
// file whole. The temporary file is removed on failure, and temporary files that interrupted
// writes of the same target left behind are removed too. A symbolic link is written through
// when it leads to a regular file or to nothing; anything but a regular file is refused. Throws
// std::system_error with a portable error code.
void write_file_atomically(const std::filesystem::path& path, std::string_view data,
                           ReplaceMode mode = ReplaceMode::document);

// A short description of a file error for the user, in Portuguese ("permissão negada").
std::string describe_file_error(const std::error_code& ec);

}  // namespace vo

template <>
struct std::is_error_code_enum<vo::FileError> : std::true_type {};
