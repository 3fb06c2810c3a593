// A process-wide named mutex shared by every instance of the control, with a
// scoped lock. The stores guard their contents with one each.
#pragma once

#include <windows.h>

#include "kvcom/UniqueHandle.h"

namespace kvanalyzer {

class NamedMutex {
public:
    explicit NamedMutex(const wchar_t* name) : m_mutex(::CreateMutexW(nullptr, FALSE, name)) {}
    // A wait without a bound: writers hold it only while copying into a store.
    void Lock() const {
        if (m_mutex)
            ::WaitForSingleObject(m_mutex.get(), INFINITE);
    }
    void Unlock() const {
        if (m_mutex)
            ::ReleaseMutex(m_mutex.get());
    }
    bool IsValid() const { return static_cast<bool>(m_mutex); }

private:
    kvcom::unique_handle m_mutex;
};

class MutexLock {
public:
    explicit MutexLock(const NamedMutex& m) : m_mutex(m) { m_mutex.Lock(); }
    ~MutexLock() { m_mutex.Unlock(); }
    MutexLock(const MutexLock&) = delete;
    MutexLock& operator=(const MutexLock&) = delete;

private:
    const NamedMutex& m_mutex;
};

} // namespace kvanalyzer
