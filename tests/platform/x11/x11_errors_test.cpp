#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "event_log.h"
#include "platform/input_listener.h"
#include "platform/input_synthesizer.h"
#include "platform/platform_error.h"
#include "platform/x11/x11_connection.h"

namespace vo::platform::x11 {
namespace {

using namespace std::chrono_literals;

// Sets DISPLAY for one test and puts it back.
class DisplayOverride {
public:
    explicit DisplayOverride(const char* value) {
        if (const char* old = std::getenv("DISPLAY")) old_ = old;
        if (value)
            setenv("DISPLAY", value, 1);
        else
            unsetenv("DISPLAY");
    }
    ~DisplayOverride() {
        if (old_)
            setenv("DISPLAY", old_->c_str(), 1);
        else
            unsetenv("DISPLAY");
    }

private:
    std::optional<std::string> old_;
};

// A private Xvfb with the given extra arguments, for the failure cases.
class PrivateServer {
public:
    explicit PrivateServer(const std::vector<std::string>& extra) {
        int fds[2];
        if (pipe(fds) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            dup2(fds[1], 3);
            std::vector<std::string> args{"Xvfb",       "-displayfd", "3",         "-screen", "0",
                                          "640x480x24", "-noreset",   "-nolisten", "tcp"};
            args.insert(args.end(), extra.begin(), extra.end());
            std::vector<char*> argv;
            for (auto& a : args) argv.push_back(a.data());
            argv.push_back(nullptr);
            std::freopen("/dev/null", "w", stderr);
            execvp("Xvfb", argv.data());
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
    ~PrivateServer() { kill_now(); }
    void kill_now() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
            pid_ = -1;
        }
    }
    const std::string& name() const { return name_; }

private:
    pid_t pid_ = -1;
    std::string name_;
};

std::string start_error(bool listener) {
    try {
        if (listener) {
            EventLog log;
            create_input_listener(log.callbacks())->start();
        } else {
            create_input_synthesizer();
        }
    } catch (const PlatformError& e) {
        return e.what();
    }
    return "(no error)";
}

TEST(X11Errors, NoDisplayIsReportedInPortuguese) {
    {
        DisplayOverride unset(nullptr);
        const std::string message =
            "Não foi possível conectar ao servidor X (DISPLAY não definido).";
        EXPECT_EQ(start_error(true), message);
        EXPECT_EQ(start_error(false), message);
    }
    DisplayOverride absent(":473");
    EXPECT_EQ(start_error(true), "Não foi possível conectar ao servidor X (:473).");
    EXPECT_EQ(start_error(false), "Não foi possível conectar ao servidor X (:473).");
}

TEST(X11Errors, MissingExtensionsAreReported) {
    PrivateServer server({"-extension", "RECORD", "-extension", "XTEST"});
    if (server.name().empty()) GTEST_SKIP() << "Xvfb could not be started";
    DisplayOverride use(server.name().c_str());
    EXPECT_EQ(start_error(true), "O servidor X não tem a extensão RECORD.");
    EXPECT_EQ(start_error(false), "O servidor X não tem a extensão XTEST.");
}

TEST(X11Errors, ALostServerNeitherEndsTheProcessNorHangsStop) {
    auto server = std::make_unique<PrivateServer>(std::vector<std::string>{});
    if (server->name().empty()) GTEST_SKIP() << "Xvfb could not be started";
    DisplayOverride use(server->name().c_str());
    EventLog log;
    auto listener = create_input_listener(log.callbacks());
    listener->start();
    auto synth = create_input_synthesizer();
    server->kill_now();
    std::this_thread::sleep_for(50ms);
    synth->move_pointer(1, 1);
    synth->key(Key::character("a"), true);
    const auto began = std::chrono::steady_clock::now();
    listener->stop();
    EXPECT_LT(std::chrono::steady_clock::now() - began, 2s);
    synth.reset();
}

}  // namespace
}  // namespace vo::platform::x11
