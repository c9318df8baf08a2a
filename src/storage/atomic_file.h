#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

namespace vo {

// The whole file's bytes, with at least `spare` bytes of capacity left after them (a parser
// may need to read past the end). Throws std::system_error with a portable error code.
std::string read_file_bytes(const std::filesystem::path& path, std::size_t spare = 0);

// Replaces the file's contents: writes a temporary file in the same folder, flushes it to disk
// and renames it over the target, so a failed or interrupted write leaves the previous file
// whole. The temporary file is removed on failure. A symbolic link is written through. Throws
// std::system_error with a portable error code.
void write_file_atomically(const std::filesystem::path& path, std::string_view data);

// A short description of a file error for the user, in Portuguese ("permissão negada").
std::string describe_file_error(const std::error_code& ec);

}  // namespace vo
