#include "obdcore/FrameQueue.h"

namespace obdcontrol {

CFrameQueue::CFrameQueue(int capacity) : capacity_(capacity < 2 ? 500 : capacity) {
    slots_.resize(static_cast<std::size_t>(capacity_));
}

CFrameQueue::~CFrameQueue() {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    Clear();
    accepting_ = false;
}

void CFrameQueue::Push(std::unique_ptr<CResultFrame>& frame) {
    // Read before the lock: a frame that slips in during a stop is removed by
    // the stop's Clear.
    if (!accepting_ || !frame) {
        return;
    }
    std::lock_guard<std::recursive_mutex> guard(lock_);
    if (count_ == 0) {
        count_ = 1;
        readIndex_ = writeIndex_ = 0;
    } else {
        writeIndex_ = (writeIndex_ + 1) % capacity_;
        if (writeIndex_ == readIndex_) {
            overflowed_ = true;
            slots_[static_cast<std::size_t>(readIndex_)].reset();
            readIndex_ = (readIndex_ + 1) % capacity_;
        } else {
            ++count_;
        }
    }
    slots_[static_cast<std::size_t>(writeIndex_)] = std::move(frame);
}

std::unique_ptr<CResultFrame> CFrameQueue::Pop() {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    if (count_ <= 0) {
        return nullptr;
    }
    std::unique_ptr<CResultFrame> frame = std::move(slots_[static_cast<std::size_t>(readIndex_)]);
    readIndex_ = (readIndex_ + 1) % capacity_;
    --count_;
    return frame;
}

void CFrameQueue::Clear() {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    while (count_ > 0) {
        Pop();
    }
    count_ = readIndex_ = writeIndex_ = 0;
    overflowed_ = false;
}

int CFrameQueue::Count() const {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    return count_;
}

bool CFrameQueue::Overflowed() const {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    return overflowed_;
}

bool CFrameQueue::Accepting() const {
    return accepting_;
}

void CFrameQueue::SetAccepting(bool accepting) {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    accepting_ = accepting;
}

} // namespace obdcontrol
