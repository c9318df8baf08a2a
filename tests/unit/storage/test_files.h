#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace vo::test {

// A fresh folder under the system's temporary folder, removed with everything in it.
class TempDir {
public:
    TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    ~TempDir();
    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(std::string_view name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

void write_bytes(const std::filesystem::path& path, std::string_view bytes);
std::string read_bytes(const std::filesystem::path& path);
// Names in the folder, sorted.
std::string listing(const std::filesystem::path& dir);

// Runs python3 with `script` on the input file and returns what it printed to standard output;
// nullopt where there is no python3 (the Windows build under Wine).
std::optional<std::string> run_python(const std::string& script, std::string_view input);

}  // namespace vo::test
