#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>

#include "storage/atomic_file.h"
#include "storage/macro_file.h"
#include "test_files.h"

#ifndef _WIN32
#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <future>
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

// Every platform reads through the same loop: the whole file whatever its size against the
// start the check sees and the pieces read after it, with room left after the end.
TEST(AtomicFile, ReadsWholeFilesAndShowsTheCheckTheirStart) {
    TempDir dir;
    const auto path = dir / "bytes";
    constexpr std::size_t start = kFileStartBytes;
    constexpr std::size_t no_limit = std::numeric_limits<std::size_t>::max();
    for (std::size_t size : {std::size_t{0}, std::size_t{1}, start - 1, start, start + 1,
                             (std::size_t{8} << 20) + 3 * start + 7}) {
        std::string bytes(size, '\0');
        for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>('a' + i % 23);
        write_bytes(path, bytes);
        for (const bool checked : {false, true}) {
            int calls = 0;
            std::string seen;
            std::uint64_t seen_size = 0;
            FileStartCheck check;
            if (checked) {
                check = [&](std::string_view first, std::uint64_t told) {
                    ++calls;
                    seen = first;
                    seen_size = told;
                };
            }
            const std::string got = read_file_bytes(path, 64, no_limit, check);
            EXPECT_EQ(got.size(), size) << size << (checked ? " checked" : "");
            EXPECT_TRUE(got == bytes) << size << (checked ? " checked" : "");
            EXPECT_GE(got.capacity(), size + 64);
            if (!checked) continue;
            EXPECT_EQ(calls, 1);
            EXPECT_TRUE(seen == bytes.substr(0, std::min(size, start))) << size;
            EXPECT_EQ(seen_size, size);
        }
    }
    // A check that throws stops the read with its own error.
    const auto refuse = [](std::string_view, std::uint64_t) { throw std::runtime_error("no"); };
    EXPECT_THROW(read_file_bytes(path, 0, no_limit, refuse), std::runtime_error);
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

#ifndef _WIN32
// A name of 255 bytes (the most a folder entry holds) saves, however long the extension.
TEST(AtomicFile, TheLongestNamesSaveAndTheirTemporaryNameFits) {
    TempDir dir;
    for (const std::string& name :
         {std::string(229, 'a') + ".json", std::string(245, 'b') + ".json",
          std::string(250, 'c') + ".json",
          // Two-byte characters where the temporary name is cut: none may be cut in half.
          std::string(232, 'd') + "\xc3\xa7\xc3\xa7\xc3\xa7.json"}) {
        SCOPED_TRACE(name.size());
        EXPECT_EQ(save_error(dir / name, some_events(2)), "");
        EXPECT_EQ(read_macro_file(dir / name).size(), 2u);
        EXPECT_EQ(save_error(dir / name, some_events(1)), "");  // and replaces
        EXPECT_EQ(read_macro_file(dir / name).size(), 1u);
    }
    EXPECT_EQ(save_error(dir / (std::string(251, 'e') + ".json"), some_events(1)),
              "Não foi possível salvar o arquivo: o nome do arquivo é longo demais.");
}
#endif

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

std::string read_error(const fs::path& path) {
    try {
        read_macro_file(path);
    } catch (const MacroFileError& e) {
        return e.what();
    }
    return "";
}

// Opening a pipe for reading waits for a writer; the reader must not.
TEST(AtomicFile, OnlyRegularFilesAreRead) {
    TempDir dir;
    const auto pipe = dir / "pipe.json";
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    auto reading = std::async(std::launch::async, [&] { return read_error(pipe); });
    if (reading.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
        ADD_FAILURE() << "reading a pipe blocks";
        ::close(::open(pipe.c_str(), O_WRONLY | O_NONBLOCK));  // lets the reader go
    }
    EXPECT_EQ(reading.get(), "Não foi possível ler o arquivo: o caminho não é um arquivo comum.");
    EXPECT_EQ(read_error("/dev/zero"),
              "Não foi possível ler o arquivo: o caminho não é um arquivo comum.");
}

TEST(AtomicFile, ReadsStopAtTheirLimit) {
    TempDir dir;
    write_bytes(dir / "big", std::string(4097, 'x'));
    EXPECT_EQ(read_file_bytes(dir / "big", 0, 4097).size(), 4097u);
    try {
        read_file_bytes(dir / "big", 0, 4096);
        ADD_FAILURE() << "read past the limit";
    } catch (const std::system_error& e) {
        EXPECT_EQ(describe_file_error(e.code()), "o arquivo é grande demais");
    }
}

// Saving over, or through a link to, anything but a regular file must leave it be: run as root
// the save would otherwise replace a device node.
TEST(AtomicFile, OnlyRegularFilesAreReplaced) {
    TempDir dir;
    ASSERT_EQ(mkfifo((dir / "pipe").c_str(), 0600), 0);
    const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    const std::string sock_path = (dir / "sock").string();
    ASSERT_LT(sock_path.size(), sizeof addr.sun_path);
    std::strcpy(addr.sun_path, sock_path.c_str());
    ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    const bool device = geteuid() == 0 && ::mknod((dir / "device").c_str(), S_IFCHR | 0600,
                                                  makedev(1, 3)) == 0;  // like /dev/null
    std::vector<std::string> nodes{"pipe", "sock"};
    if (device) nodes.push_back("device");
    for (const auto& node : nodes) {
        fs::create_symlink(dir / node, dir / (node + ".link"));
        for (const auto& name : {node, node + ".link"}) {
            SCOPED_TRACE(name);
            EXPECT_EQ(save_error(dir / name, some_events(1)),
                      "Não foi possível salvar o arquivo: o caminho não é um arquivo comum.");
            const auto kind = fs::symlink_status(dir / node).type();
            EXPECT_NE(kind, fs::file_type::regular);
            EXPECT_TRUE(fs::is_symlink(dir / (node + ".link")));
        }
    }
    ::close(sock);
    // A link to a missing file creates it.
    fs::create_symlink(dir / "new.json", dir / "dangling.json");
    EXPECT_EQ(save_error(dir / "dangling.json", some_events(1)), "");
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(dir / "new.json")));
}

TEST(AtomicFile, AReadOnlyFileIsNotReplaced) {
    TempDir dir;
    const auto path = dir / "macro.json";
    write_macro_file(path, some_events(1));
    const std::string before = read_bytes(path);
    chmod(path.c_str(), 0444);
    EXPECT_EQ(save_error(path, some_events(3)),
              "Não foi possível salvar o arquivo: o arquivo é somente leitura.");
    EXPECT_EQ(read_bytes(path), before);
    EXPECT_EQ(listing(dir.path()), "macro.json\n");
}

mode_t mode_of(const fs::path& path) {
    struct stat st {};
    EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
    return st.st_mode & 07777;
}

// A save killed in the middle of writing, as a kill or a crash would.
std::string killed_save(const fs::path& path) {
    const pid_t child = fork();
    if (child == 0) {
        rlimit small{4096, 4096};
        setrlimit(RLIMIT_FSIZE, &small);  // SIGXFSZ ends the process within the write
        try {
            write_file_atomically(path, std::string(1 << 20, 'x'));
        } catch (...) {
        }
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFSIGNALED(status));
    for (const auto& entry : fs::directory_iterator(path.parent_path()))
        if (entry.path() != path) return entry.path().filename().string();
    return "";
}

TEST(AtomicFile, TheTemporaryFileIsPrivateAndALaterSaveRemovesStrays) {
    TempDir dir;
    const auto path = dir / "macro.json";
    write_bytes(path, "old");
    chmod(path.c_str(), 0644);
    const std::string stray = killed_save(path);
    ASSERT_FALSE(stray.empty());
    EXPECT_EQ(mode_of(dir / stray), 0600u);
    EXPECT_EQ(read_bytes(path), "old");

    // Another process's save of the same file, in progress: it holds its temporary file.
    const auto busy = dir / ".macro.json.tmp-0123456789abcdef";
    write_bytes(busy, "in progress");
    const int held = ::open(busy.c_str(), O_RDWR);
    ASSERT_EQ(flock(held, LOCK_EX), 0);
    // A stray of another file is not this save's business.
    write_bytes(dir / ".other.json.tmp-0123456789abcdef", "");

    write_file_atomically(path, "new");
    EXPECT_EQ(read_bytes(path), "new");
    EXPECT_EQ(mode_of(path), 0644u);
    EXPECT_EQ(listing(dir.path()),
              ".macro.json.tmp-0123456789abcdef\n.other.json.tmp-0123456789abcdef\nmacro.json\n");
    ::close(held);
}

TEST(AtomicFile, ANewFileGetsTheUsualPermissions) {
    TempDir dir;
    const mode_t mask = ::umask(022);
    write_file_atomically(dir / "new.json", "x");
    ::umask(mask);
    EXPECT_EQ(mode_of(dir / "new.json"), 0644u);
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
