// A recursive lock (critical section) and its scope guards: the owner thread
// may enter again, so a client that calls back from inside an event on the
// same thread does not block. Events are fired outside it (UnlockedScope), so
// that a client whose handler waits for another of its threads, which calls
// this object, does not deadlock.
#pragma once

#include <windows.h>

#include <atomic>

namespace vehilink {

class ObjectLock {
public:
    ObjectLock() noexcept { InitializeCriticalSection(&m_cs); }
    ~ObjectLock() { DeleteCriticalSection(&m_cs); }
    ObjectLock(const ObjectLock&) = delete;
    ObjectLock& operator=(const ObjectLock&) = delete;

    void lock() noexcept {
        EnterCriticalSection(&m_cs);
        if (m_depth++ == 0)
            m_owner.store(GetCurrentThreadId());
    }
    void unlock() noexcept {
        if (--m_depth == 0)
            m_owner.store(0);
        LeaveCriticalSection(&m_cs);
    }
    // Leaves every level the calling thread holds and returns their number
    // (0 when it holds none); Reenter takes them again.
    int LeaveAll() noexcept {
        if (m_owner.load() != GetCurrentThreadId())
            return 0;
        const int levels = m_depth;
        for (int i = 0; i < levels; ++i)
            unlock();
        return levels;
    }
    void Reenter(int levels) noexcept {
        for (int i = 0; i < levels; ++i)
            lock();
    }

private:
    CRITICAL_SECTION m_cs;
    int m_depth = 0; // changed only by the owner, under the lock
    std::atomic<DWORD> m_owner{0};
};

class LockScope {
public:
    explicit LockScope(ObjectLock& lock) noexcept : m_lock(&lock) { m_lock->lock(); }
    ~LockScope() { unlock(); }
    LockScope(const LockScope&) = delete;
    LockScope& operator=(const LockScope&) = delete;
    // Leaves early (the rest of the scope runs without the lock).
    void unlock() noexcept {
        if (m_lock) {
            m_lock->unlock();
            m_lock = nullptr;
        }
    }

private:
    ObjectLock* m_lock;
};

// Runs its scope without the lock the calling thread holds, at any depth, and
// takes it again as it was. Whatever the lock guards may have changed after.
class UnlockedScope {
public:
    explicit UnlockedScope(ObjectLock& lock) noexcept : m_lock(lock), m_levels(lock.LeaveAll()) {}
    ~UnlockedScope() { m_lock.Reenter(m_levels); }
    UnlockedScope(const UnlockedScope&) = delete;
    UnlockedScope& operator=(const UnlockedScope&) = delete;

private:
    ObjectLock& m_lock;
    int m_levels;
};

} // namespace vehilink
