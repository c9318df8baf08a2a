#include "test_files.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <vector>

namespace vo::test {

namespace fs = std::filesystem;

TempDir::TempDir() {
    std::random_device rd;
    path_ =
        fs::temp_directory_path() / ("vo-storage-" + std::to_string(rd()) + std::to_string(rd()));
    fs::create_directories(path_);
}

TempDir::~TempDir() {
    std::error_code ec;
    fs::remove_all(path_, ec);
}

void write_bytes(const fs::path& path, std::string_view bytes) {
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string read_bytes(const fs::path& path) {
    std::ifstream f(path, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

std::string listing(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    std::string out;
    for (const auto& n : names) out += n + "\n";
    return out;
}

std::optional<std::string> run_python(const std::string& script, std::string_view input) {
#ifdef _WIN32
    (void)script;
    (void)input;
    return std::nullopt;
#else
    static const bool have_python = std::system("python3 -c pass >/dev/null 2>&1") == 0;
    if (!have_python) return std::nullopt;
    TempDir dir;
    write_bytes(dir / "script.py", script);
    write_bytes(dir / "in.json", input);
    const std::string cmd = "python3 '" + (dir / "script.py").string() + "' '" +
                            (dir / "in.json").string() + "' > '" + (dir / "out.json").string() +
                            "'";
    if (std::system(cmd.c_str()) != 0) return std::string("<python3 failed>");
    return read_bytes(dir / "out.json");
#endif
}

}  // namespace vo::test
