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
#include "private_server.h"

namespace vo::platform::x11 {
namespace {

using namespace std::chrono_literals;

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
        DisplayOverride unset(std::nullopt);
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
    PrivateServer server(
        "Xvfb", {"-screen", "0", "640x480x24", "-extension", "RECORD", "-extension", "XTEST"});
    if (server.name().empty()) GTEST_SKIP() << "Xvfb could not be started";
    DisplayOverride use(server.name().c_str());
    EXPECT_EQ(start_error(true), "O servidor X não tem a extensão RECORD.");
    EXPECT_EQ(start_error(false), "O servidor X não tem a extensão XTEST.");
}

TEST(X11Errors, ALostServerNeitherEndsTheProcessNorHangsStop) {
    auto server = std::make_unique<PrivateServer>(
        "Xvfb", std::vector<std::string>{"-screen", "0", "640x480x24"});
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
