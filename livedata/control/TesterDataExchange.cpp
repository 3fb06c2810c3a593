/*
 * Holds a queue of items and three shared data blocks, each under its own lock; the kind and the
 * active flag share the queue's lock. Queue calls lock only for their own duration, whereas the
 * Lock methods return a reference with the lock still held, so each needs its matching Unlock once
 * the caller has finished with the data.
 */
#include "TesterDataExchange.h"

namespace kvlink {

using Guard = kvcom::CriticalSectionLock;

HRESULT CTesterDataExchange::Enqueue(std::unique_ptr<TesterItem> item) {
    if (!item)
        return E_POINTER;
    Guard guard(m_queueLock);
    try {
        // If the vector cannot grow, the queue is unchanged and the item is freed with the
        // parameter.
        m_queue.push_back(std::move(item));
    } catch (const std::exception&) {
        return E_OUTOFMEMORY;
    }
    return S_OK;
}

void CTesterDataExchange::SetKind(long kind) {
    Guard guard(m_queueLock);
    m_kind = kind;
}

long CTesterDataExchange::GetKind() {
    Guard guard(m_queueLock);
    return m_kind;
}

// The pointer is used after the lock is released, so it stays valid only until PopFront or Clear
// removes the item.
HRESULT CTesterDataExchange::PeekFront(TesterItem** item) {
    if (!item)
        return E_POINTER;
    Guard guard(m_queueLock);
    *item = m_queue.empty() ? nullptr : m_queue.front().get();
    return *item ? S_OK : E_FAIL;
}

HRESULT CTesterDataExchange::PopFront() {
    std::unique_ptr<TesterItem> front;
    {
        Guard guard(m_queueLock);
        if (m_queue.empty())
            return E_FAIL;
        front = std::move(m_queue.front());
        m_queue.erase(m_queue.begin());
    }
    return S_OK; // the item and its elements go here, outside the lock
}

// The lock is released between items, so one enqueued meanwhile may be removed too.
void CTesterDataExchange::Clear() {
    while (SUCCEEDED(PopFront())) {
    }
}

size_t CTesterDataExchange::QueuedCount() {
    Guard guard(m_queueLock);
    return m_queue.size();
}

OwnedList<CParameterInfo>& CTesterDataExchange::LockParameterInfos() {
    m_infoLock.lock();
    return m_infos;
}

void CTesterDataExchange::UnlockParameterInfos() {
    m_infoLock.unlock();
}

TesterHeader& CTesterDataExchange::LockHeader() {
    m_headerLock.lock();
    return m_header;
}

void CTesterDataExchange::UnlockHeader() {
    m_headerLock.unlock();
}

OwnedList<CDtcInfo>& CTesterDataExchange::LockDtcs() {
    m_dtcLock.lock();
    return m_dtcs;
}

void CTesterDataExchange::UnlockDtcs() {
    m_dtcLock.unlock();
}

void CTesterDataExchange::SetActive(bool active) {
    Guard guard(m_queueLock);
    m_active = active;
}

bool CTesterDataExchange::IsActive() {
    Guard guard(m_queueLock);
    return m_active;
}

// The locks are taken one after another, never nested. The header, the kind and the active flag
// keep their values.
void CTesterDataExchange::ResetAll() {
    Clear();
    {
        Guard guard(m_infoLock);
        m_infos.clear();
    }
    Guard guard(m_dtcLock);
    m_dtcs.clear();
}

} // namespace kvlink
