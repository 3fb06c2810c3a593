// A recursive lock (critical section) and its scope guard: the owner thread
// may enter again, so a client that calls back from inside an event on the
// same thread does not block.
#pragma once

#include <windows.h>

namespace vehilink {

class ObjectLock {
public:
    ObjectLock() noexcept { InitializeCriticalSection(&cs_); }
    ~ObjectLock() { DeleteCriticalSection(&cs_); }
    ObjectLock(const ObjectLock&) = delete;
    ObjectLock& operator=(const ObjectLock&) = delete;

    void lock() noexcept { EnterCriticalSection(&cs_); }
    void unlock() noexcept { LeaveCriticalSection(&cs_); }

private:
    CRITICAL_SECTION cs_;
};

class LockScope {
public:
    explicit LockScope(ObjectLock& lock) noexcept : lock_(&lock) { lock_->lock(); }
    ~LockScope() { unlock(); }
    LockScope(const LockScope&) = delete;
    LockScope& operator=(const LockScope&) = delete;
    // Leaves early (the rest of the scope runs without the lock).
    void unlock() noexcept {
        if (lock_) {
            lock_->unlock();
            lock_ = nullptr;
        }
    }

private:
    ObjectLock* lock_;
};

} // namespace vehilink
