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
    std::recursive_mutex& Lock() { return lock_; }
    int Count() const;
    int Capacity() const { return capacity_; }
    bool Overflowed() const;
    bool Accepting() const;
    void SetAccepting(bool accepting);

private:
    mutable std::recursive_mutex lock_;
    std::vector<std::unique_ptr<CResultFrame>> slots_;
    int capacity_;
    int readIndex_ = 0;
    int writeIndex_ = 0;
    int count_ = 0;
    std::atomic<bool> accepting_{false};
    bool overflowed_ = false;
};

} // namespace obdcontrol
