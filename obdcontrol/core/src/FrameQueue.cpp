/*
 * A bounded ring of result frames that hands ownership from Push to Pop in arrival order. When
 * full, it gives up the oldest frame and remembers the overflow until Clear. The mutex is
 * recursive because Clear and the destructor call locking methods while they already hold it.
 */
#include "obdcore/FrameQueue.h"

namespace obdcontrol {

// Capacities below 2 are replaced by 500, which also keeps zero out of the modulo operations
// below.
CFrameQueue::CFrameQueue(int capacity) : m_capacity(capacity < 2 ? 500 : capacity) {
    m_slots.resize(static_cast<std::size_t>(m_capacity));
}

CFrameQueue::~CFrameQueue() {
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    Clear();
    m_accepting = false;
}

// The frame is moved out of the caller's pointer only when it is queued; a refused frame stays
// with the caller.
void CFrameQueue::Push(std::unique_ptr<CResultFrame>& frame) {
    // Read before the lock: a frame that slips in during a stop is removed by
    // the stop's Clear.
    if (!m_accepting || !frame) {
        return;
    }
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    if (m_count == 0) {
        m_count = 1;
        m_readIndex = m_writeIndex = 0;
    } else {
        m_writeIndex = (m_writeIndex + 1) % m_capacity;
        // Catching up with the read index means the ring is full. With capacity 3, read 0 and
        // write 2, the next push lands on slot 0, drops the frame there and moves read to 1; the
        // count stays 3.
        if (m_writeIndex == m_readIndex) {
            m_overflowed = true;
            m_slots[static_cast<std::size_t>(m_readIndex)].reset();
            m_readIndex = (m_readIndex + 1) % m_capacity;
        } else {
            ++m_count;
        }
    }
    m_slots[static_cast<std::size_t>(m_writeIndex)] = std::move(frame);
}

std::unique_ptr<CResultFrame> CFrameQueue::Pop() {
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    if (m_count <= 0) {
        return nullptr;
    }
    std::unique_ptr<CResultFrame> frame = std::move(m_slots[static_cast<std::size_t>(m_readIndex)]);
    m_readIndex = (m_readIndex + 1) % m_capacity;
    --m_count;
    return frame;
}

void CFrameQueue::Clear() {
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    while (m_count > 0) {
        Pop();
    }
    m_count = m_readIndex = m_writeIndex = 0;
    m_overflowed = false;
}

int CFrameQueue::Count() const {
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    return m_count;
}

bool CFrameQueue::Overflowed() const {
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    return m_overflowed;
}

bool CFrameQueue::Accepting() const {
    return m_accepting;
}

void CFrameQueue::SetAccepting(bool accepting) {
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    m_accepting = accepting;
}

} // namespace obdcontrol
