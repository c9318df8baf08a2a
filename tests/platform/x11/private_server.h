#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

namespace vo::platform::x11 {

// An X server of the test's own (Xvfb, or Xephyr nested in the test's display), started with
// `-displayfd` and waited for until it accepts clients; name() is empty when it did not start.
class PrivateServer {
public:
    PrivateServer(const std::string& program, const std::vector<std::string>& args);
    PrivateServer(const PrivateServer&) = delete;
    PrivateServer& operator=(const PrivateServer&) = delete;
    ~PrivateServer() { kill_now(); }
    void kill_now();
    const std::string& name() const { return name_; }

private:
    pid_t pid_ = -1;
    std::string name_;
};

// Sets DISPLAY (or, with nullopt, unsets it) for one test and puts it back.
class DisplayOverride {
public:
    explicit DisplayOverride(const std::optional<std::string>& value);
    DisplayOverride(const DisplayOverride&) = delete;
    DisplayOverride& operator=(const DisplayOverride&) = delete;
    ~DisplayOverride();

private:
    std::optional<std::string> old_;
};

}  // namespace vo::platform::x11
