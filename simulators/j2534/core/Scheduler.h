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
        m_tasks.emplace(std::make_pair(timeUs, m_seq++), std::move(task));
    }

    // Runs, in time order (ties in posting order), every task due by t.
    void runUntil(uint64_t t) {
        while (!m_tasks.empty() && m_tasks.begin()->first.first <= t) {
            auto node = m_tasks.extract(m_tasks.begin());
            m_now = node.key().first;
            node.mapped()();
        }
        if (t > m_now)
            m_now = t;
    }

    std::optional<uint64_t> nextTime() const {
        if (m_tasks.empty())
            return std::nullopt;
        return m_tasks.begin()->first.first;
    }

    // The time of the running task (or of the last runUntil).
    uint64_t now() const { return m_now; }
    void clear() { m_tasks.clear(); }

private:
    std::multimap<std::pair<uint64_t, uint64_t>, Task> m_tasks;
    uint64_t m_seq = 0;
    uint64_t m_now = 0;
};

} // namespace j2534sim
