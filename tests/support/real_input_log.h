#pragma once

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "model/key.h"
#include "platform/real_input_watch.h"

namespace vo::testing {

// What a real-input watch reports, as texts: "motion 10 20", "button 10 20", "key a".
class RealInputLog {
public:
    using Lines = std::vector<std::string>;

    std::function<void(const platform::RealInput&)> callback() {
        return [this](const platform::RealInput& input) {
            using Kind = platform::RealInput::Kind;
            std::string text;
            switch (input.kind) {
                case Kind::Motion:
                    text = "motion " + std::to_string(input.x) + " " + std::to_string(input.y);
                    break;
                case Kind::Button:
                    text = "button " + std::to_string(input.x) + " " + std::to_string(input.y);
                    break;
                case Kind::Key:
                    text = "key " + (input.key ? _key_to_str(*input.key) : "?");
                    break;
            }
            std::lock_guard lock(mutex_);
            lines_.push_back(text);
            changed_.notify_all();
        };
    }

    // Waits until `line` arrives; false when it did not in time.
    bool wait_for(const std::string& line,
                  std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, timeout, [&] {
            return std::find(lines_.begin(), lines_.end(), line) != lines_.end();
        });
    }
    Lines lines() {
        std::lock_guard lock(mutex_);
        return lines_;
    }
    // The lines but pointer motion.
    Lines presses() {
        Lines out;
        for (const std::string& line : lines())
            if (line.rfind("motion ", 0) != 0) out.push_back(line);
        return out;
    }
    void clear() {
        std::lock_guard lock(mutex_);
        lines_.clear();
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    Lines lines_;
};

}  // namespace vo::testing
