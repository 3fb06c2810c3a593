// Discrete events of the simulated buses, in microseconds. A task runs when
// the device's clock has passed its time; tasks may post further tasks.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <utility>

namespace j2534sim {

class Scheduler {
public:
    using Task = std::function<void()>;

    void at(uint64_t timeUs, Task task) {
        tasks_.emplace(std::make_pair(timeUs, seq_++), std::move(task));
    }

    // Runs, in time order (ties in posting order), every task due by t.
    void runUntil(uint64_t t) {
        while (!tasks_.empty() && tasks_.begin()->first.first <= t) {
            auto node = tasks_.extract(tasks_.begin());
            now_ = node.key().first;
            node.mapped()();
        }
        if (t > now_)
            now_ = t;
    }

    std::optional<uint64_t> nextTime() const {
        if (tasks_.empty())
            return std::nullopt;
        return tasks_.begin()->first.first;
    }

    // The time of the running task (or of the last runUntil).
    uint64_t now() const { return now_; }
    void clear() { tasks_.clear(); }

private:
    std::multimap<std::pair<uint64_t, uint64_t>, Task> tasks_;
    uint64_t seq_ = 0;
    uint64_t now_ = 0;
};

} // namespace j2534sim
