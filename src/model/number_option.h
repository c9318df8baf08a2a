#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>

namespace vo {

// A numeric user option bound to a text entry. It holds whatever text the entry holds, so it
// may hold text that is not a number: reading it then throws std::invalid_argument and each
// reader decides what that means. Safe to use from any thread.
class NumberOption {
public:
    using Observer = std::function<void(const std::string&)>;

    NumberOption() = default;
    explicit NumberOption(std::string initial) : text_(std::move(initial)) {}
    NumberOption(const NumberOption&) = delete;
    NumberOption& operator=(const NumberOption&) = delete;

    std::string text() const;
    void set_text(std::string text);
    void set_int(std::int64_t value);
    void set_real(double value);

    // An integer text, or a real text truncated toward zero.
    std::int64_t read_int() const;
    // Any real-number text.
    double read_real() const;

    int subscribe(Observer observer);
    void unsubscribe(int id);

private:
    mutable std::mutex mutex_;
    std::string text_;
    std::map<int, Observer> observers_;
    int next_id_ = 1;
};

}  // namespace vo
