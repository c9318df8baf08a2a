#include "model/bool_option.h"

#include <vector>

namespace vo {

void BoolOption::set(bool value) {
    if (value_.exchange(value, std::memory_order_acq_rel) == value) return;
    std::vector<Observer> to_call;
    {
        std::lock_guard lock(mutex_);
        for (auto& [id, obs] : observers_) to_call.push_back(obs);
    }
    for (auto& obs : to_call) obs(value);
}

int BoolOption::subscribe(Observer observer) {
    std::lock_guard lock(mutex_);
    const int id = next_id_++;
    observers_.emplace(id, std::move(observer));
    return id;
}

void BoolOption::unsubscribe(int id) {
    std::lock_guard lock(mutex_);
    observers_.erase(id);
}

}  // namespace vo
