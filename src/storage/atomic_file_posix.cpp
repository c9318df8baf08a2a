// The POSIX half of atomic_file.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <utility>

#include "storage/atomic_file.h"
#include "storage/atomic_file_parts.h"

namespace vo {

namespace atomic_file_parts {
namespace {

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
    int release() { return std::exchange(fd_, -1); }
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

ReadableFile::ReadableFile(const fs::path& path) : path_(path) {
    // Non-blocking, or opening a pipe would wait for a writer.
    Fd file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (file.get() < 0) fail_errno(path);
    struct stat st {};
    if (::fstat(file.get(), &st) != 0) fail_errno(path);
    if (S_ISDIR(st.st_mode)) fail(std::errc::is_a_directory, path);
    if (!S_ISREG(st.st_mode)) fail(FileError::not_a_regular_file, path);
    size_ = st.st_size > 0 ? static_cast<std::uint64_t>(st.st_size) : 0;
    handle_ = file.release();
}

ReadableFile::~ReadableFile() {
    if (handle_ >= 0) ::close(static_cast<int>(handle_));
}

std::size_t ReadableFile::read_some(char* into, std::size_t n) {
    for (;;) {
        const ssize_t got = ::read(static_cast<int>(handle_), into, n);
        if (got >= 0) return static_cast<std::size_t>(got);
        if (errno != EINTR) fail_errno(path_);
    }
}

}  // namespace atomic_file_parts

namespace fs = std::filesystem;
using namespace atomic_file_parts;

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

}  // namespace vo
