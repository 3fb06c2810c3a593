// A move-only owner of a kernel handle (file, event, thread), closed once.
#pragma once

#include <windows.h>

#include <utility>

namespace kvcom {

class unique_handle {
public:
    unique_handle() noexcept = default;
    explicit unique_handle(HANDLE h) noexcept : h_(valid(h) ? h : nullptr) {}
    unique_handle(unique_handle&& other) noexcept : h_(std::exchange(other.h_, nullptr)) {}
    unique_handle& operator=(unique_handle&& other) noexcept {
        if (this != &other)
            reset(std::exchange(other.h_, nullptr));
        return *this;
    }
    unique_handle(const unique_handle&) = delete;
    unique_handle& operator=(const unique_handle&) = delete;
    ~unique_handle() { reset(); }

    HANDLE get() const noexcept { return h_; }
    explicit operator bool() const noexcept { return h_ != nullptr; }
    void reset(HANDLE h = nullptr) noexcept {
        if (HANDLE old = std::exchange(h_, valid(h) ? h : nullptr))
            ::CloseHandle(old);
    }
    [[nodiscard]] HANDLE release() noexcept { return std::exchange(h_, nullptr); }

private:
    static bool valid(HANDLE h) noexcept { return h && h != INVALID_HANDLE_VALUE; }
    HANDLE h_ = nullptr;
};

} // namespace kvcom
