// A bounded ring that carries result frames from the thread that delivers
// the data server's events to the control's window thread. Full, it drops
// its oldest frame.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

#include "obdcore/ResultFrame.h"

namespace obdcontrol {

class CFrameQueue {
public:
    // A capacity below 2 gives 500 slots.
    explicit CFrameQueue(int capacity);
    virtual ~CFrameQueue();
    CFrameQueue(const CFrameQueue&) = delete;
    CFrameQueue& operator=(const CFrameQueue&) = delete;

    // Takes the frame (and empties `frame`) unless the queue is not accepting.
    void Push(std::unique_ptr<CResultFrame>& frame);
    std::unique_ptr<CResultFrame> Pop();
    void Clear();

    // The queue's own re-entrant lock, for callers that read Count() around a
    // Push or set Accepting together with a Clear.
    std::recursive_mutex& Lock() { return m_lock; }
    int Count() const;
    int Capacity() const { return m_capacity; }
    bool Overflowed() const;
    bool Accepting() const;
    void SetAccepting(bool accepting);

private:
    mutable std::recursive_mutex m_lock;
    std::vector<std::unique_ptr<CResultFrame>> m_slots;
    int m_capacity;
    int m_readIndex = 0;
    int m_writeIndex = 0;
    int m_count = 0;
    std::atomic<bool> m_accepting{false};
    bool m_overflowed = false;
};

} // namespace obdcontrol
