#include <gtest/gtest.h>

#include <string>

#include "storage/atomic_file.h"
#include "storage/macro_file.h"
#include "test_files.h"

#ifndef _WIN32
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#endif

namespace vo {
namespace {

namespace fs = std::filesystem;
using test::listing;
using test::read_bytes;
using test::TempDir;
using test::write_bytes;

EventList some_events(std::size_t n) {
    EventList events;
    for (std::size_t i = 0; i < n; ++i)
        events.push_back(MacroEvent::move(0.01 * static_cast<double>(i), 1, 2));
    return events;
}

std::string save_error(const fs::path& path, const EventList& events) {
    try {
        write_macro_file(path, events);
    } catch (const MacroFileError& e) {
        return e.what();
    }
    return "";
}

TEST(AtomicFile, WritesReplacesAndLeavesNothingBehind) {
    TempDir dir;
    const auto path = dir / "macro.json";
    write_macro_file(path, some_events(3));
    EXPECT_EQ(read_macro_file(path).size(), 3u);
    write_macro_file(path, some_events(1));
    EXPECT_EQ(read_bytes(path), macro_document_text(some_events(1)));
    EXPECT_EQ(listing(dir.path()), "macro.json\n");
}

TEST(AtomicFile, FolderForTheTargetLeavesItWhole) {
    TempDir dir;
    const auto target = dir / "macro.json";
    fs::create_directory(target);
    write_bytes(target / "inside.txt", "keep");
    EXPECT_EQ(save_error(target, some_events(2)),
              "Não foi possível salvar o arquivo: o caminho é uma pasta, não um arquivo.");
    EXPECT_EQ(read_bytes(target / "inside.txt"), "keep");
    EXPECT_EQ(listing(dir.path()), "macro.json\n");
}

TEST(AtomicFile, ParentThatIsAFileFails) {
    TempDir dir;
    write_bytes(dir / "file", "keep");
    const std::string error = save_error(dir / "file" / "macro.json", some_events(2));
    EXPECT_TRUE(error.starts_with("Não foi possível salvar o arquivo: ")) << error;
    EXPECT_EQ(read_bytes(dir / "file"), "keep");
    EXPECT_EQ(listing(dir.path()), "file\n");
    EXPECT_EQ(save_error(dir / "missing" / "macro.json", some_events(1)),
              "Não foi possível salvar o arquivo: o arquivo ou a pasta não existe.");
}

TEST(AtomicFile, ReadErrorsSayWhy) {
    TempDir dir;
    const auto message = [](const fs::path& p) {
        try {
            read_macro_file(p);
        } catch (const MacroFileError& e) {
            return std::string(e.what());
        }
        return std::string();
    };
    EXPECT_EQ(message(dir / "none.json"),
              "Não foi possível ler o arquivo: o arquivo ou a pasta não existe.");
    EXPECT_EQ(message(dir.path()),
              "Não foi possível ler o arquivo: o caminho é uma pasta, não um arquivo.");
    write_bytes(dir / "empty.json", "");
    EXPECT_EQ(message(dir / "empty.json"), "O arquivo não é um JSON válido: o arquivo está vazio.");
}

#ifndef _WIN32
// A write cut short by the file-size limit (root ignores permissions, not this).
TEST(AtomicFile, AFailedWriteLeavesTheOldFileWhole) {
    TempDir dir;
    const auto path = dir / "macro.json";
    write_macro_file(path, some_events(2));
    const std::string before = read_bytes(path);

    struct sigaction ignore {
    }, old_action{};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGXFSZ, &ignore, &old_action);
    rlimit old_limit{};
    getrlimit(RLIMIT_FSIZE, &old_limit);
    rlimit small = old_limit;
    small.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const std::string error = save_error(path, some_events(10000));
    setrlimit(RLIMIT_FSIZE, &old_limit);
    sigaction(SIGXFSZ, &old_action, nullptr);

    EXPECT_TRUE(error.starts_with("Não foi possível salvar o arquivo: ")) << error;
    EXPECT_EQ(read_bytes(path), before);
    EXPECT_EQ(listing(dir.path()), "macro.json\n");
}

TEST(AtomicFile, ReadOnlyFolderKeepsTheOldFile) {
    if (geteuid() == 0) GTEST_SKIP() << "permissions do not bind root";
    TempDir dir;
    const auto sub = dir / "ro";
    fs::create_directory(sub);
    write_macro_file(sub / "macro.json", some_events(1));
    const std::string before = read_bytes(sub / "macro.json");
    chmod(sub.c_str(), 0555);
    EXPECT_EQ(save_error(sub / "macro.json", some_events(5)),
              "Não foi possível salvar o arquivo: permissão negada.");
    chmod(sub.c_str(), 0755);
    EXPECT_EQ(read_bytes(sub / "macro.json"), before);
    EXPECT_EQ(listing(sub), "macro.json\n");
}

TEST(AtomicFile, KeepsPermissionsAndWritesThroughLinks) {
    TempDir dir;
    const auto real = dir / "real.json";
    write_bytes(real, "[]");
    chmod(real.c_str(), 0640);
    fs::create_symlink(real, dir / "link.json");
    write_file_atomically(dir / "link.json", "new");
    EXPECT_TRUE(fs::is_symlink(dir / "link.json"));
    EXPECT_EQ(read_bytes(real), "new");
    struct stat st {};
    ASSERT_EQ(stat(real.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
}
#endif

}  // namespace
}  // namespace vo
