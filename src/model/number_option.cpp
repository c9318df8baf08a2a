#include "model/number_option.h"

#include <cmath>
#include <stdexcept>
#include <vector>

#include "model/number_text.h"

namespace vo {

std::string NumberOption::text() const {
    std::lock_guard lock(mutex_);
    return text_;
}

void NumberOption::set_text(std::string text) {
    std::vector<Observer> to_call;
    {
        std::lock_guard lock(mutex_);
        if (text_ == text) return;
        text_ = text;
        for (auto& [id, obs] : observers_) to_call.push_back(obs);
    }
    for (auto& obs : to_call) obs(text);
}

void NumberOption::set_int(std::int64_t value) {
    set_text(std::to_string(value));
}

void NumberOption::set_real(double value) {
    set_text(format_real(value));
}

std::int64_t NumberOption::read_int() const {
    const std::string t = text();
    if (auto i = parse_integer_text(t)) return *i;
    if (auto r = parse_real_text(t)) {
        const double truncated = std::trunc(*r);
        if (truncated >= -9.2e18 && truncated <= 9.2e18)
            return static_cast<std::int64_t>(truncated);
    }
    throw std::invalid_argument("not an integer: \"" + t + "\"");
}

double NumberOption::read_real() const {
    const std::string t = text();
    if (auto r = parse_real_text(t)) return *r;
    throw std::invalid_argument("not a number: \"" + t + "\"");
}

int NumberOption::subscribe(Observer observer) {
    std::lock_guard lock(mutex_);
    const int id = next_id_++;
    observers_.emplace(id, std::move(observer));
    return id;
}

void NumberOption::unsubscribe(int id) {
    std::lock_guard lock(mutex_);
    observers_.erase(id);
}

}  // namespace vo
