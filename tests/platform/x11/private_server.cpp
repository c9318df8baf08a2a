#include "private_server.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "platform/platform_error.h"
#include "platform/x11/x11_connection.h"

namespace vo::platform::x11 {

using namespace std::chrono_literals;

PrivateServer::PrivateServer(const std::string& program, const std::vector<std::string>& args) {
    int fds[2];
    if (pipe(fds) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
        dup2(fds[1], 3);
        std::vector<std::string> all{program, "-displayfd", "3", "-noreset", "-nolisten", "tcp"};
        all.insert(all.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (auto& a : all) argv.push_back(a.data());
        argv.push_back(nullptr);
        std::freopen("/dev/null", "w", stderr);
        execvp(program.c_str(), argv.data());
        _exit(127);
    }
    close(fds[1]);
    char buffer[32] = {};
    const ssize_t n = read(fds[0], buffer, sizeof buffer - 1);
    close(fds[0]);
    if (n <= 0) return;
    const std::string name = ":" + std::string(buffer, buffer + n - (buffer[n - 1] == '\n'));
    // On a busy machine the server may take a moment more to accept clients.
    for (int attempt = 0; attempt < 50 && name_.empty(); ++attempt) {
        try {
            X11Connection probe(name);
            name_ = name;
        } catch (const PlatformError&) {
            std::this_thread::sleep_for(100ms);
        }
    }
}

void PrivateServer::kill_now() {
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }
}

DisplayOverride::DisplayOverride(const std::optional<std::string>& value) {
    if (const char* old = std::getenv("DISPLAY")) old_ = old;
    if (value)
        setenv("DISPLAY", value->c_str(), 1);
    else
        unsetenv("DISPLAY");
}

DisplayOverride::~DisplayOverride() {
    if (old_)
        setenv("DISPLAY", old_->c_str(), 1);
    else
        unsetenv("DISPLAY");
}

}  // namespace vo::platform::x11
