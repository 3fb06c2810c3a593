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
    ObjectLock() noexcept { InitializeCriticalSection(&cs_); }
    ~ObjectLock() { DeleteCriticalSection(&cs_); }
    ObjectLock(const ObjectLock&) = delete;
    ObjectLock& operator=(const ObjectLock&) = delete;

    void lock() noexcept {
        EnterCriticalSection(&cs_);
        if (depth_++ == 0)
            owner_.store(GetCurrentThreadId());
    }
    void unlock() noexcept {
        if (--depth_ == 0)
            owner_.store(0);
        LeaveCriticalSection(&cs_);
    }
    // Leaves every level the calling thread holds and returns their number
    // (0 when it holds none); Reenter takes them again.
    int LeaveAll() noexcept {
        if (owner_.load() != GetCurrentThreadId())
            return 0;
        const int levels = depth_;
        for (int i = 0; i < levels; ++i)
            unlock();
        return levels;
    }
    void Reenter(int levels) noexcept {
        for (int i = 0; i < levels; ++i)
            lock();
    }

private:
    CRITICAL_SECTION cs_;
    int depth_ = 0; // changed only by the owner, under the lock
    std::atomic<DWORD> owner_{0};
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

// Runs its scope without the lock the calling thread holds, at any depth, and
// takes it again as it was. Whatever the lock guards may have changed after.
class UnlockedScope {
public:
    explicit UnlockedScope(ObjectLock& lock) noexcept : lock_(lock), levels_(lock.LeaveAll()) {}
    ~UnlockedScope() { lock_.Reenter(levels_); }
    UnlockedScope(const UnlockedScope&) = delete;
    UnlockedScope& operator=(const UnlockedScope&) = delete;

private:
    ObjectLock& lock_;
    int levels_;
};

} // namespace vehilink
